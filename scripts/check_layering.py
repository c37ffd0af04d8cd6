#!/usr/bin/env python3
"""The layering rules of src/ (of the tree given, else of this checkout), and
the co_await rule of src/, tests/ and bench/.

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
- Inside the expression of a co_await, no braced temporary and no lambda
  that captures by value, unless every value written in it is of a type that
  is trivially destructible (TRIVIAL_TYPES: numbers, characters, truth
  values, pointers, dates, views): the compiler this project builds with
  destroys such temporaries twice there (an aggregate built in braces, a
  lambda's captures, whether the lambda is called on the spot or handed
  over). Build them as locals first and pass the locals. A value counts as
  trivial when it is a literal number or character, true, false, nullptr,
  this, a conversion to a listed type (int(x), static_cast<qint64>(x),
  QStringView{text}), or a name whose nearest declaration above it in the
  file gives it a listed type or a pointer type (not a character pointer,
  which converts to a string); anything else (a call, a member, a name
  declared elsewhere, an empty {} that builds its members by default) is
  refused. An aggregate the tree defines (a struct without constructors,
  virtual functions or private members) is judged by its members as well:
  built in braces, or in parentheses (Agg(name, 1)), it is refused unless
  every member, written or left to its default, is of a listed type, a
  pointer, an enum or such an aggregate in turn. Of a type the tree does
  not define the rule sees only the values written: a number converted to a
  class member passes it.
  A default argument in braces (= {}, = Hooks{...}) of a function that
  returns a task is refused the same way: a caller that leaves it out builds
  it inside its co_await. Write the default as Type() instead.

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


# The types whose values the compiler may destroy twice without harm: each is
# trivially destructible (std::is_trivially_destructible holds for every one).
# A name is compared by its last part (std::chrono::milliseconds: milliseconds).
TRIVIAL_TYPES = {
    "bool", "char", "char8_t", "char16_t", "char32_t", "wchar_t", "short", "int", "long", "signed", "unsigned",
    "float", "double", "size_t", "ptrdiff_t", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t",
    "uint32_t", "uint64_t", "qint8", "qint16", "qint32", "qint64", "quint8", "quint16", "quint32", "quint64",
    "qsizetype", "qreal", "qlonglong", "qulonglong", "qintptr", "quintptr", "uint", "ushort", "uchar", "ulong",
    "QChar", "QDate", "QTime", "QPoint", "QPointF", "QSize", "QSizeF", "QRect", "QRectF", "QMargins",
    "QStringView", "QLatin1String", "QLatin1StringView", "QUtf8StringView", "QAnyStringView", "QByteArrayView",
    "string_view", "QDeadlineTimer", "duration", "nanoseconds", "microseconds", "milliseconds", "seconds",
    "minutes", "hours",
}
# Pointers are trivially destructible, but these convert to a string member.
CHARACTER_TYPES = {"char", "char8_t", "char16_t", "char32_t", "wchar_t", "QChar"}
# Words that stand before a name without declaring it.
NOT_A_TYPE = {
    "return", "co_return", "co_yield", "co_await", "throw", "case", "goto", "else", "do", "new", "delete",
    "sizeof", "alignof", "typename", "using", "namespace", "public", "private", "protected", "operator",
    "const", "constexpr", "static", "inline", "mutable", "volatile", "struct", "class", "enum",
}
NAME = re.compile(r'[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*')
NUMBER = re.compile(r'\.?\d[\w.]*')
CASTS = {"static_cast", "const_cast", "reinterpret_cast", "bit_cast", "qint64", "qsizetype"}


def last_part(name):
    return re.sub(r'\s+', "", name).split("::")[-1]


def top_level_split(text):
    """The parts of text between its top-level commas."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def declared_trivial(name, before):
    """Whether the nearest declaration of the name in the code before gives it
    a listed type or a pointer type that is no character pointer."""
    declaration = re.compile(r'([A-Za-z_][\w:]*)\s*(?:<[^<>;{}()]*>)?((?:\s|\bconst\b|[*&])*)\b'
                             + re.escape(name) + r'\s*(?=[=;,)\[{:])')
    found = None
    for m in declaration.finditer(before):
        if m.group(1) not in NOT_A_TYPE and not m.group(1).endswith("::"):
            found = m
    if not found:
        return False
    kind = last_part(found.group(1))
    if "*" in found.group(2):
        return kind not in CHARACTER_TYPES
    return kind in TRIVIAL_TYPES


def next_char(text, i):
    while i < len(text) and text[i].isspace():
        i += 1
    return i


def trivial_value(expr, before):
    """Whether an initializer or an init-capture is a value of a listed type:
    literal numbers and characters, true, false, nullptr, this, conversions to
    a listed type, names declared with one, and operators between them."""
    expr = re.sub(r'^\s*\.\s*[A-Za-z_]\w*\s*=?', "", expr)  # a designator
    if not expr.strip():
        return False
    i, n = 0, len(expr)
    while i < n:
        c = expr[i]
        if c.isspace() or c in "+-*/%()!~<>=&|^?:":
            i += 1
            continue
        if expr.startswith("' '", i):
            i += 3
            continue
        number = NUMBER.match(expr, i)
        if number:
            i = number.end()
            continue
        if c == "{":
            close = matching(expr, i, "{", "}")
            if not braced_members_trivial(expr[i + 1:close - 1], before):
                return False
            i = close
            continue
        name = NAME.match(expr, i)
        if not name:
            return False  # a string literal, a subscript, ...
        word = name.group(0)
        j = next_char(expr, name.end())
        if word in ("true", "false", "nullptr", "this"):
            i = j
            continue
        if word in ("sizeof", "alignof") and j < n and expr[j] == "(":
            i = matching(expr, j, "(", ")")
            continue
        if word in CASTS and j < n and expr[j] == "<":
            close = matching(expr, j, "<", ">")
            target = expr[j + 1:close - 1]
            pointer = "*" in target
            kind = last_part(target.replace("*", "").replace("&", "").replace("const", "").strip())
            if not (kind in TRIVIAL_TYPES or (pointer and kind not in CHARACTER_TYPES)):
                return False
            j = next_char(expr, close)
            if j >= n or expr[j] != "(":
                return False
            i = matching(expr, j, "(", ")")
            continue
        if last_part(word) in TRIVIAL_TYPES:
            # A conversion to a listed type (int(x), qint64{x}), or a cast's type.
            if j < n and expr[j] in "({":
                i = matching(expr, j, expr[j], ")" if expr[j] == "(" else "}")
            else:
                i = j
            continue
        if j < n and (expr[j] in "(.[{" or expr.startswith("->", j)) or "::" in word:
            return False  # a call, a member, a qualified name: of a type the rule cannot see
        if not declared_trivial(word, before):
            return False
        i = j
    return True


def braced_members_trivial(inside, before):
    members = top_level_split(inside)
    if members == [""] or not inside.strip():
        return False  # {} builds every member by default, of types the rule cannot see
    return all(trivial_value(member, before) for member in members)


def captures_trivial(captures, before):
    """Whether every by-value capture of a lambda holds a value of a listed type."""
    for capture in (c.strip() for c in top_level_split(captures)):
        if not capture or capture.startswith("&") or capture == "this":
            continue
        if capture == "=" or capture.endswith("...") or capture == "*this":
            return False
        init = re.match(r'[A-Za-z_]\w*\s*(?:=|(?=[({]))(.*)$', capture, re.DOTALL)
        if init:
            if not trivial_value(init.group(1), before):
                return False
        elif not declared_trivial(capture, before):
            return False
    return True


def braced_type(code, i):
    """The type named just before the brace at i (T{...}), else ""."""
    m = re.search(r'([A-Za-z_][\w:]*)\s*(?:<[^<>;{}()]*>)?\s*$', code[max(0, i - 200):i])
    return last_part(m.group(1)) if m else ""


STRUCT = re.compile(r'\bstruct\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::([^{;]*))?\{')
ENUM = re.compile(r'\benum\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)\s*(?::[^{;]*)?\{')
MEMBER_SKIP = re.compile(r'^\s*(?:using|typedef|static|friend|template|struct|class|union|enum|public|private'
                         r'|protected|static_assert)\b')


def without_template_arguments(text):
    """The text with the template arguments after each name left out:
    std::function<void(int)> f -> std::function f."""
    out, depth = [], 0
    for i, c in enumerate(text):
        if c == "<" and (depth or re.search(r'\w\s*$', text[max(0, i - 40):i])):
            depth += 1
        elif c == ">" and depth:
            depth -= 1
        elif not depth:
            out.append(c)
    return "".join(out)


def member_types(name, bases, body):
    """The types of an aggregate's members (its bases first), or None when the
    struct is no aggregate: it declares a constructor, a virtual function or
    a private or protected part."""
    if re.search(r'\b(?:virtual|private|protected)\b', body):
        return None
    types = [last_part(base.replace("public", "").strip()) for base in top_level_split(bases or "") if base.strip()]
    start, i, n = 0, 0, len(body)
    while i < n:
        c = body[i]
        if c == "{":
            head = without_template_arguments(body[start:i])
            if "(" in head.split("=")[0] and not re.search(r'[=]', head):
                # A member function with its body, or a nested type: no member.
                if re.match(r'\s*(?:explicit\s+)?(?:constexpr\s+)?' + re.escape(name) + r'\s*\(', head):
                    return None
                i = matching(body, i, "{", "}")
                start = i
                continue
            if MEMBER_SKIP.match(head):
                i = matching(body, i, "{", "}")
                end = body.find(";", i)
                i = start = (end + 1) if end >= 0 else n
                continue
            i = matching(body, i, "{", "}")  # a braced default: the member ends at its ;
            continue
        if c == ";":
            statement = body[start:i]
            start = i + 1
            i += 1
            if not statement.strip() or MEMBER_SKIP.match(statement):
                continue
            declared = re.split(r'(?<![=!<>])=(?!=)|\{', without_template_arguments(statement), maxsplit=1)[0]
            if "(" in declared:
                if re.match(r'\s*(?:explicit\s+)?(?:constexpr\s+)?~?' + re.escape(name) + r'\s*\(', declared):
                    return None  # a constructor or destructor declared
                continue  # a member function
            m = re.match(r'\s*((?:const\s+|mutable\s+|unsigned\s+|signed\s+|long\s+)*)([A-Za-z_][\w:]*)\s*'
                         r'((?:[*&]|\bconst\b|\s)*)\s*([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*$', declared)
            if not m:
                types.append("?")
                continue
            kind = last_part(m.group(2))
            types.append("*" if "*" in m.group(3) and kind not in CHARACTER_TYPES else kind)
            continue
        i += 1
    return types


def tree_aggregates(codes):
    """{name: whether every member is trivially destructible} of the
    aggregates the code defines (comments and strings blanked). A name that
    two structs share counts as not trivial unless both are."""
    enums, found = set(), {}
    for code in codes:
        enums.update(m.group(1) for m in ENUM.finditer(code))
        for m in STRUCT.finditer(code):
            close = matching(code, m.end() - 1, "{", "}")
            types = member_types(m.group(1), m.group(2), code[m.end():close - 1])
            if types is not None:
                found.setdefault(m.group(1), []).append(types)
    trivial = {name: False for name in found}
    changed = True
    while changed:
        changed = False
        for name, variants in found.items():
            now = all(all(kind in TRIVIAL_TYPES or kind in enums or kind == "*" or trivial.get(kind, False)
                          for kind in types) for types in variants)
            if now and not trivial[name]:
                trivial[name] = changed = True
    return trivial


AGGREGATES = {}  # tree_aggregates() of the tree under check, filled by main()


def co_await_faults(code):
    """(offset, what) of each temporary inside a co_await's expression that the
    compiler may destroy twice with harm."""
    faults = []
    for m in re.finditer(r'\bco_await\b', code):
        before = code[:m.start()]
        i = m.end()
        n = len(code)
        depth = 0
        while i < n:
            c = code[i]
            if c in "([":
                opens_lambda = c == "[" and (
                    (depth > 0 and re.search(r'[(,=\s{]$', code[max(0, i - 1):i]))
                    or next_char(code, m.end()) == i)
                if opens_lambda:
                    close = matching(code, i, "[", "]")
                    j = next_char(code, close)
                    if j < n and code[j] == "(":
                        j = matching(code, j, "(", ")")
                    body = code.find("{", j)
                    end = matching(code, body, "{", "}") if body >= 0 else n
                    if not captures_trivial(code[i + 1:close - 1], before):
                        faults.append((i, "a lambda that captures by value"))
                    i = end
                    continue
                if c == "(":
                    kind = braced_type(code, i)
                    if AGGREGATES.get(kind) is False and code[i + 1:matching(code, i, "(", ")") - 1].strip():
                        faults.append((i, "an aggregate built in parentheses"))
                depth += 1
            elif c in ")]":
                depth -= 1
                if depth < 0:
                    break
            elif c == "{":
                close = matching(code, i, "{", "}")
                kind = braced_type(code, i)
                if kind not in TRIVIAL_TYPES and not braced_members_trivial(code[i + 1:close - 1], before):
                    faults.append((i, "a braced temporary"))
                elif AGGREGATES.get(kind) is False:
                    faults.append((i, "a braced aggregate with a member that is not trivially destructible"))
                i = close
                continue
            elif c == ";" or (c == "}" and depth == 0):
                break
            i += 1
    return faults


def coroutine_default_faults(code):
    """(offset, what) of each braced default argument of a function that
    returns a task: the caller builds that default inside its co_await, where
    the compiler destroys an aggregate built in braces twice."""
    faults = []
    for m in re.finditer(r'\bTask\s*<', code):
        close = matching(code, m.end() - 1, "<", ">")
        name = re.match(r'\s*(?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*\s*\(', code[close:])
        if not name:
            continue
        open_paren = close + name.end() - 1
        end = matching(code, open_paren, "(", ")")
        offset = open_paren + 1
        before = code[:m.start()]
        for parameter in top_level_split(code[open_paren + 1:end - 1]):
            equals = re.search(r'(?<![=!<>])=(?!=)', parameter)
            if equals:
                declared, default = parameter[:equals.start()], parameter[equals.end():]
                brace = default.find("{")
                if brace >= 0:
                    kind = braced_type(default, brace) or last_part(
                        re.sub(r'\b(const|volatile)\b|[&*]|\s+[A-Za-z_]\w*\s*$', " ", declared).strip() or "?")
                    pointer = "*" in declared and not default[:brace].strip()
                    inside = default[brace + 1:matching(default, brace, "{", "}") - 1]
                    if not (kind in TRIVIAL_TYPES or pointer or braced_members_trivial(inside, before)):
                        faults.append((offset + equals.start(), "a braced default argument of a coroutine"))
            offset += len(parameter) + 1
    return faults


def sources(root, top):
    """The .h and .cpp files below root/top, in a fixed order."""
    found = []
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        found += [os.path.join(folder, name) for name in sorted(files) if name.endswith((".h", ".cpp"))]
    return found


def co_await_hits(rel, text):
    """The report lines of the co_await rule for one file."""
    if "co_await" not in text and "Task" not in text:
        return []
    lines = text.split("\n")
    code = blank_comments_and_strings(text)
    hits = []
    for offset, what in sorted(co_await_faults(code) + coroutine_default_faults(code)):
        number = code.count("\n", 0, offset) + 1
        hits.append(f"{rel}:{number}: {what}: {lines[number - 1].strip()}")
    return hits


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    unknown, upward, internals, platform_only, sqlite, loops, awaits = [], [], [], [], [], [], []

    for entry in sorted(os.listdir(src)) if os.path.isdir(src) else []:
        if entry not in FLOORS:
            unknown.append(f"src/{entry}")

    texts = {}
    for top in ("src", "tests", "bench"):
        for path in sources(root, top):
            with open(path, encoding="utf-8", errors="replace") as f:
                texts[path] = f.read()
    AGGREGATES.update(tree_aggregates(blank_comments_and_strings(text) for text in texts.values()))

    for path in sources(root, "src"):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        own = rel.split("/")[1]
        in_gui = "/gui/" in rel
        text = texts[path]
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
        awaits += co_await_hits(rel, text)
    # The tests and the benchmarks are built by the same compiler.
    for path in sources(root, "tests") + sources(root, "bench"):
        awaits += co_await_hits(os.path.relpath(path, root).replace(os.sep, "/"), texts[path])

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
        (awaits, "a temporary the compiler destroys twice inside a co_await (build it as a local first):"),
    ]
    for found, heading in sections:
        if found:
            print(heading)
            for line in found:
                print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
