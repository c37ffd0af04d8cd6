#!/usr/bin/env bash
# The layering rules of src/ (of the tree given, else of this checkout):
# - only the platform layer talks to SQLCipher and to QtWidgets directly; window
#   code (folders named gui/) may use QtWidgets;
# - windows and boxes are opened and awaited, never run in an event loop of
#   their own: no exec() of a dialog or box, none of the static boxes that run
#   one (QMessageBox::information, QInputDialog::getText, ...), no QEventLoop,
#   no processEvents and no QCoro::waitFor. The application's own app->exec()
#   in src/main.cpp is the one event loop.
# Prints the offending lines and fails when a rule is broken.
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
hits=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/|QtWidgets|Q(Application|Widget|MessageBox|InputDialog|MainWindow|Dialog|PushButton|Label|LineEdit)\b)' src \
        | grep -v '^src/platform/' | grep -v '/gui/')
sqlite_outside_db=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/)' src | grep -v '^src/platform/engine/')
nested_loops=$(grep -rnE '(\.|->)\s*exec\s*\(\s*\)|\bQ(MessageBox|InputDialog|FileDialog|ColorDialog|FontDialog)::(information|question|warning|critical|about|aboutQt|get[A-Za-z]*)\s*\(|\bQEventLoop\b|\bprocessEvents\s*\(|\bwaitFor\s*\(' src \
        | grep -vE '^src/main\.cpp:[0-9]+:.*\bapp->exec\(\)')
if [ -n "$hits$sqlite_outside_db$nested_loops" ]; then
  echo "Layering rule broken:"
  [ -n "$hits" ] && echo "$hits"
  [ -n "$sqlite_outside_db" ] && echo "$sqlite_outside_db"
  [ -n "$nested_loops" ] && { echo "an event loop of its own (open the window or box and await it):"; echo "$nested_loops"; }
  exit 1
fi
echo "layering: ok"
