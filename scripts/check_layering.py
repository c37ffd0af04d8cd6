#!/usr/bin/env python3
"""The layering rules of src/ (of the tree given, else of this checkout).

- The folders stand on floors, and a file includes only files of its own
  folder or of a folder on a lower floor (never a higher one, never one that
  stands beside it on the same floor):
    1 platform/
    2 schema/
    3 db/
    4 net/
    5 the services and the calendar: clientsvc/ trnsvc/ useridsvc/ calendar/
    6 the domain folders: calls/ orders/ master/ reports/ credit/ tax/ transfer/
    7 startup/
    8 main.cpp
  A folder below src/ that is not on this list is refused until it is given
  its floor here. Topic folders (calendar/link/, master/customers/, ...)
  stand on the floor of their folder.
- A file outside net/ and the service folders includes only a service's face:
  its dispatch (the command texts, the dispatch and install()), its install
  function and the records its handlers share (SERVICE_FACES below), never
  the service's internals.
- Only the platform layer talks to SQLCipher and to QtWidgets directly; window
  code (folders named gui/) may use QtWidgets; only platform/engine/ includes
  SQLCipher's header.
- Windows and boxes are opened and awaited, never run in an event loop of
  their own: no exec() of a dialog or box, none of the static boxes that run
  one (QMessageBox::information, QInputDialog::getText, ...), no QEventLoop,
  no processEvents and no QCoro::waitFor. The application's own app->exec()
  in src/main.cpp is the one event loop.
- Inside the call expression of a co_await, no braced aggregate holding a
  string and no lambda with by-value captures: the compiler this project
  builds with destroys such temporaries twice there. Build them as locals
  first and pass the locals.

Reads every file once. Prints the offending lines and exits 1 when a rule is
broken, else prints "layering: ok".
"""

import os
import re
import sys

FLOORS = {
    "platform": 1,
    "schema": 2,
    "db": 3,
    "net": 4,
    "clientsvc": 5, "trnsvc": 5, "useridsvc": 5, "calendar": 5,
    "calls": 6, "orders": 6, "master": 6, "reports": 6, "credit": 6, "tax": 6, "transfer": 6,
    "startup": 7,
    "main.cpp": 8,
}
SERVICES = {"clientsvc", "trnsvc", "useridsvc"}
SERVICE_FACES = {
    "trnsvc/TransactionDispatch.h", "trnsvc/TrnsvcInstall.h", "trnsvc/InstallationServices.h",
    "trnsvc/TransactionRecord.h", "trnsvc/PostingTransaction.h",
    "useridsvc/UserIdDispatch.h", "useridsvc/UseridsvcInstall.h", "useridsvc/UserLookUp.h",
    "clientsvc/ClientModuleDispatch.h", "clientsvc/ClientModuleBlocks.h", "clientsvc/ClientModuleRecord.h",
}

QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PLATFORM_ONLY = re.compile(
    r'#\s*include\s*[<"](sqlite3\.h|sqlcipher/|QtWidgets|Q(Application|Widget|MessageBox|InputDialog|MainWindow'
    r'|Dialog|PushButton|Label|LineEdit)\b)')
SQLITE = re.compile(r'#\s*include\s*[<"](sqlite3\.h|sqlcipher/)')
NESTED_LOOP = re.compile(
    r'(\.|->)\s*exec\s*\(\s*\)|\bQ(MessageBox|InputDialog|FileDialog|ColorDialog|FontDialog)::(information|question'
    r'|warning|critical|about|aboutQt|get[A-Za-z]*)\s*\(|\bQEventLoop\b|\bprocessEvents\s*\(|\bwaitFor\s*\(')
THE_EVENT_LOOP = re.compile(r'\bapp->exec\(\)')
STRING_START = re.compile(r'"|\bQString\b|\bQStringLiteral\b|\bQLatin1String\b|\bQByteArray\b|\bstd::string\b')


TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                    re.DOTALL)


def blank_comments_and_strings(text):
    """The text with comments blanked and each string literal left as "" (so
    its place stays known), character literals as ' '; the length and the
    newlines stay, so offsets still give line numbers."""

    def blank(m):
        token = m.group(0)
        if token.startswith("/"):
            keep = ""
        elif token.startswith("'"):
            keep = "' '"
        else:
            keep = '""'
        rest = "".join("\n" if ch == "\n" else " " for ch in token[len(keep):])
        return keep + rest

    return TOKENS.sub(blank, text)


def matching(text, i, open_ch, close_ch):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    n = len(text)
    while i < n:
        if text[i] == open_ch:
            depth += 1
        elif text[i] == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def by_value_captures(captures):
    for capture in (c.strip() for c in captures.split(",")):
        if not capture or capture.startswith("&") or capture in ("this", "*this"):
            continue
        return True
    return False


def co_await_faults(code):
    """(offset, what) of each forbidden temporary inside a co_await's call."""
    faults = []
    for m in re.finditer(r'\bco_await\b', code):
        i = m.end()
        n = len(code)
        depth = 0
        while i < n:
            c = code[i]
            if c in "([":
                if c == "[" and re.search(r'[(,=\s{]$|^$', code[max(0, i - 1):i]) and depth > 0:
                    # A lambda: its body is skipped. One called on the spot
                    # makes a task and is never converted to std::function.
                    close = matching(code, i, "[", "]")
                    j = close
                    while j < n and code[j].isspace():
                        j += 1
                    if j < n and code[j] == "(":
                        j = matching(code, j, "(", ")")
                    body = code.find("{", j)
                    end = matching(code, body, "{", "}") if body >= 0 else n
                    called = re.match(r'\s*\(', code[end:end + 80]) is not None
                    if by_value_captures(code[i + 1:close - 1]) and not called:
                        faults.append((i, "a lambda with by-value captures"))
                    i = end
                    continue
                depth += 1
            elif c in ")]":
                depth -= 1
                if depth < 0:
                    break
            elif c == "{":
                close = matching(code, i, "{", "}")
                if depth > 0 and STRING_START.search(code[i:close]):
                    faults.append((i, "a braced aggregate holding a string"))
                i = close
                continue
            elif c == ";" or (c == "}" and depth == 0):
                break
            i += 1
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    unknown, upward, internals, platform_only, sqlite, loops, awaits = [], [], [], [], [], [], []

    for entry in sorted(os.listdir(src)):
        if entry not in FLOORS:
            unknown.append(f"src/{entry}")

    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            own = rel.split("/")[1]
            in_gui = "/gui/" in rel
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            lines = text.split("\n")
            for number, line in enumerate(lines, 1):
                hit = f"{rel}:{number}:{line}"
                m = QUOTED_INCLUDE.match(line)
                if m:
                    target = m.group(1)
                    other = target.split("/")[0]
                    if other != target and other != own and other in FLOORS:
                        if FLOORS[other] >= FLOORS.get(own, 0):
                            upward.append(hit)
                        if other in SERVICES and own not in SERVICES | {"net"} and target not in SERVICE_FACES:
                            internals.append(hit)
                if "include" in line:
                    if PLATFORM_ONLY.search(line) and not rel.startswith("src/platform/") and not in_gui:
                        platform_only.append(hit)
                    if SQLITE.search(line) and not rel.startswith("src/platform/engine/"):
                        sqlite.append(hit)
                if NESTED_LOOP.search(line) and not (rel == "src/main.cpp" and THE_EVENT_LOOP.search(line)):
                    loops.append(hit)
            if "co_await" in text:
                code = blank_comments_and_strings(text)
                for offset, what in co_await_faults(code):
                    number = code.count("\n", 0, offset) + 1
                    awaits.append(f"{rel}:{number}: {what}: {lines[number - 1].strip()}")

    if not (unknown or upward or internals or platform_only or sqlite or loops or awaits):
        print("layering: ok")
        return 0
    print("Layering rule broken:")
    sections = [
        (unknown, "a folder without a floor (give it one in scripts/check_layering.py):"),
        (upward, "an include of a folder on the same or a higher floor:"),
        (internals, "an include of a service's internals (include its face; see SERVICE_FACES):"),
        (platform_only, "SQLCipher or QtWidgets outside the platform layer and the windows:"),
        (sqlite, "SQLCipher's header outside platform/engine/:"),
        (loops, "an event loop of its own (open the window or box and await it):"),
        (awaits, "a temporary the compiler destroys twice inside a co_await call (build it as a local first):"),
    ]
    for found, heading in sections:
        if found:
            print(heading)
            for line in found:
                print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
