#!/usr/bin/env bash
# Only the platform layer talks to SQLCipher and to QtWidgets directly; window
# code (folders named gui/) may use QtWidgets. Prints the offending lines and
# fails when another source file includes them.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
hits=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/|QtWidgets|Q(Application|Widget|MessageBox|InputDialog|MainWindow|Dialog|PushButton|Label|LineEdit)\b)' src \
        | grep -v '^src/platform/' | grep -v '/gui/')
sqlite_outside_db=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/)' src | grep -v '^src/platform/db/')
if [ -n "$hits$sqlite_outside_db" ]; then
  echo "Layering rule broken:"; echo "$hits"; echo "$sqlite_outside_db"
  exit 1
fi
echo "layering: ok"
