#!/usr/bin/env bash
# The layering rules of src/ (of the tree given, else of this checkout):
# - the folders stand on floors, and a file includes only files of its own
#   folder or of a folder on a lower floor (never a higher one, never one that
#   stands beside it on the same floor):
#     1 platform/
#     2 schema/
#     3 db/
#     4 net/
#     5 the services and the calendar: clientsvc/ trnsvc/ useridsvc/ calendar/
#     6 the domain folders: calls/ orders/ master/ reports/ credit/ tax/ transfer/
#     7 startup/
#     8 main.cpp
#   A folder below src/ that is not on this list is refused until it is given
#   its floor here;
# - a file outside net/ and the service folders includes only a service's face:
#   its dispatch (the command texts, the dispatch and install()), its install
#   function and the records its handlers share (the list below), never the
#   service's internals;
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

floor_of() {
  case "$1" in
    platform) echo 1 ;;
    schema) echo 2 ;;
    db) echo 3 ;;
    net) echo 4 ;;
    clientsvc|trnsvc|useridsvc|calendar) echo 5 ;;
    calls|orders|master|reports|credit|tax|transfer) echo 6 ;;
    startup) echo 7 ;;
    main.cpp) echo 8 ;;
    *) echo 0 ;;
  esac
}

unknown_folders=""
for entry in src/*; do
  [ -e "$entry" ] || continue
  name=$(basename "$entry")
  [ "$(floor_of "$name")" = 0 ] && unknown_folders="$unknown_folders$entry"$'\n'
done

service_faces=" trnsvc/TransactionDispatch.h trnsvc/TrnsvcInstall.h trnsvc/InstallationServices.h \
trnsvc/TransactionRecord.h trnsvc/PostingTransaction.h useridsvc/UserIdDispatch.h useridsvc/UseridsvcInstall.h \
clientsvc/ClientModuleDispatch.h clientsvc/ClientModuleBlocks.h clientsvc/ClientModuleRecord.h \
useridsvc/UserLookUp.h "

upward=""
internals=""
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  file=${hit%%:*}
  target=$(printf '%s\n' "$hit" | sed -E 's/^[^:]*:[0-9]+:\s*#\s*include\s*"([^"]*)".*/\1/')
  own=$(printf '%s\n' "$file" | cut -d/ -f2)
  other=${target%%/*}
  [ "$other" = "$target" ] && continue          # a file of the same folder
  [ "$other" = "$own" ] && continue
  to=$(floor_of "$other")
  [ "$to" = 0 ] && continue                     # not one of the folders (a library)
  from=$(floor_of "$own")
  if [ "$to" -ge "$from" ]; then
    upward="$upward$hit"$'\n'
  fi
  case "$other" in
    clientsvc|trnsvc|useridsvc)
      case "$own" in
        net|clientsvc|trnsvc|useridsvc) ;;
        *) [[ "$service_faces" == *" $target "* ]] || internals="$internals$hit"$'\n' ;;
      esac ;;
  esac
done < <(grep -rnE '^\s*#\s*include\s*"[^"]+"' src)

hits=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/|QtWidgets|Q(Application|Widget|MessageBox|InputDialog|MainWindow|Dialog|PushButton|Label|LineEdit)\b)' src \
        | grep -v '^src/platform/' | grep -v '/gui/')
sqlite_outside_engine=$(grep -rnE '#\s*include\s*[<"](sqlite3\.h|sqlcipher/)' src | grep -v '^src/platform/engine/')
nested_loops=$(grep -rnE '(\.|->)\s*exec\s*\(\s*\)|\bQ(MessageBox|InputDialog|FileDialog|ColorDialog|FontDialog)::(information|question|warning|critical|about|aboutQt|get[A-Za-z]*)\s*\(|\bQEventLoop\b|\bprocessEvents\s*\(|\bwaitFor\s*\(' src \
        | grep -vE '^src/main\.cpp:[0-9]+:.*\bapp->exec\(\)')
if [ -n "$unknown_folders$upward$internals$hits$sqlite_outside_engine$nested_loops" ]; then
  echo "Layering rule broken:"
  [ -n "$unknown_folders" ] && { echo "a folder without a floor (give it one in scripts/check-layering.sh):"; printf '%s' "$unknown_folders"; }
  [ -n "$upward" ] && { echo "an include of a folder on the same or a higher floor:"; printf '%s' "$upward"; }
  [ -n "$internals" ] && { echo "an include of a service's internals (include its face; see service_faces):"; printf '%s' "$internals"; }
  [ -n "$hits" ] && echo "$hits"
  [ -n "$sqlite_outside_engine" ] && echo "$sqlite_outside_engine"
  [ -n "$nested_loops" ] && { echo "an event loop of its own (open the window or box and await it):"; echo "$nested_loops"; }
  exit 1
fi
echo "layering: ok"
