"""File-local names that two sources of one target both define.

The build compiles its sources in batches, one compiler run a batch. There
the unnamed namespaces of all the batch's files within one enclosing namespace
are one namespace, and a file's `static` functions and variables share their
namespace with those of the files beside it. So when two files each keep a
name to themselves (`f(int)` in one, `f(long)` in the other), a batch that
holds both makes them overloads of each other: a call `f(1)` in the second
file then binds to the first file's `f(int)`. The batch compiles, each file
compiles alone, and the program quietly calls the wrong function. This module
finds such names by reading the files as text: for each source, the names it
defines in an unnamed namespace or as `static` at namespace scope, with the
named namespace they stand in; a name that two sources of one target define
in the same namespace is reported.

It reads declarations the way this tree writes them; it is not a C++ parser.
What it cannot name (an unnamed struct, the second declarator of a list) it
passes over.
"""

import re

from check_layering import matching  # the offset just past the bracket that closes the one at i

IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
KEYWORDS = {
    "const", "constexpr", "consteval", "constinit", "static", "inline", "extern", "volatile", "mutable",
    "thread_local", "unsigned", "signed", "long", "short", "int", "char", "bool", "double", "float", "void",
    "auto", "decltype", "typename", "struct", "class", "union", "enum", "noexcept", "override", "final",
    "requires", "virtual", "explicit",
}
TYPE_KEYS = re.compile(r'^(?:struct|class|union|enum(?:\s+(?:class|struct))?)\b\s*(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)?')


def blank_code(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked (their line breaks kept, so offsets and lines hold)."""
    out, i, n = [], 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, continued over escaped line ends.
            j = i
            while j < n and text[j] != "\n":
                j += 2 if text[j] == "\\" and j + 1 < n else 1
            out.append(re.sub(r'[^\n]', " ", text[i:j]))
            i = j
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        at_line_start = c == "\n"
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('"' + re.sub(r'[^\n]', " ", text[i + 1:j - 1]) + '"')
            i = j
        elif c in "\"'":
            if c == "'" and re.search(r"(?<![\w'])\d[\w']*$", text[max(0, i - 40):i]):
                out.append(c)  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def without_templates(text):
    """The declaration without its template heads and template arguments."""
    text = text.strip()
    while True:
        m = re.match(r'template\s*<', text)
        if not m:
            break
        text = text[matching(text, m.end() - 1, "<", ">"):].strip()
    # Template arguments after a name: A<B, C(D)> -> A
    out, depth = [], 0
    i = 0
    while i < len(text):
        c = text[i]
        if c == "<" and depth == 0 and re.search(r'\w\s*$', "".join(out)) \
                and not re.search(r'\boperator\s*$', "".join(out)):
            depth = 1
        elif c == "<" and depth:
            depth += 1
        elif c == ">" and depth:
            depth -= 1
        elif not depth:
            out.append(c)
        i += 1
    return "".join(out)


def declared_name(head):
    """The name a namespace-scope declaration defines, from its text up to the
    brace of its body or its closing semicolon; None when it defines none."""
    text = without_templates(re.sub(r'\[\[[^\]]*\]\]', " ", head))
    text = text.strip()
    if not text:
        return None
    first = re.match(r'\w+', text)
    first = first.group(0) if first else ""
    if first in ("using",):
        m = re.match(r'using\s+([A-Za-z_]\w*)\s*=', text)
        return m.group(1) if m else None
    if first in ("static_assert", "friend", "namespace", "extern") and not re.match(r'extern\s+\S', text):
        return None
    if first == "typedef":
        names = IDENTIFIER.findall(re.sub(r'\(.*', "", text))
        return names[-1] if names else None
    kind = TYPE_KEYS.match(re.sub(r'^(?:static|const|constexpr|inline)\s+', "", text))
    if kind:
        rest = text[kind.end():].strip()
        if kind.group(1) and (not rest or rest[0] in ":{" or rest.startswith("final")):
            return kind.group(1)
    # A function or a variable: the name just before the first ( = { [ or
    # the end. A declarator in parentheses, int (*f)(), names nothing here.
    m = re.search(r'\boperator\s*(\(\)|[^\w\s(]+|\s[A-Za-z_][\w:]*)\s*\(', text)
    if m:
        return "operator" + re.sub(r'\s+', "", m.group(1))
    cut = re.search(r'[(={\[;]', text)
    before = text[:cut.start()] if cut else text
    m = re.search(r'([A-Za-z_]\w*)\s*$', before)
    if not m or m.group(1) in KEYWORDS or before[:m.start()].rstrip().endswith("::"):
        return None
    return m.group(1)


def file_locals(text):
    """(namespace, name, line) of each name the source keeps to itself: what
    it defines in an unnamed namespace, and its `static` declarations at
    namespace scope. The namespace is the named one it stands in ("" for the
    global one), with unnamed namespaces left out."""
    code = blank_code(text)
    found = []
    # Scope stack: (kind, names): kind "ns" (names: the named path), "anon",
    # or "other" (a class, a function body, an initializer).
    scopes = [("ns", [])]
    start = 0
    i, n = 0, len(code)

    def namespace_path():
        return "::".join(part for kind, names in scopes if kind == "ns" for part in names)

    def in_unnamed():
        return any(kind == "anon" for kind, _ in scopes)

    def note(head, at):
        stripped = head.strip()
        if not stripped:
            return
        local = in_unnamed() or re.match(r'(?:template\s*<[^{;]*>\s*)?(?:inline\s+|constexpr\s+)*static\b', stripped)
        if not local:
            return
        name = declared_name(re.sub(r'^\s*static\b', "", stripped) if not in_unnamed() else stripped)
        if name:
            at += len(head) - len(head.lstrip())
            found.append((namespace_path(), name, code.count("\n", 0, at) + 1))

    while i < n:
        c = code[i]
        if c == ";":
            note(code[start:i], start)
            start = i + 1
        elif c == "{":
            head = code[start:i]
            m = re.match(r'\s*(?:inline\s+)?namespace\b\s*([\w:]*)\s*$', head)
            if m:
                names = [part for part in m.group(1).split("::") if part]
                scopes.append(("ns", names) if names else ("anon", []))
                start = i + 1
            elif re.match(r'\s*extern\s+"\s*"\s*$', head):
                scopes.append(("ns", []))
                start = i + 1
            else:
                # A definition with a body: a function, a type or an
                # initializer. Its name stands before the brace; the rest up
                # to its end is skipped.
                close = matching(code, i, "{", "}")
                note(head, start)
                j = close
                if re.match(r'\s*(?:template\s*<[^{;]*>\s*)?(?:struct|class|union|enum)\b', head) \
                        or re.search(r'[=,(]\s*$', head) or re.search(r'\w\s*$', head) and "(" not in head:
                    # A type or a braced initializer: the declaration ends at its semicolon.
                    semicolon = code.find(";", close)
                    brace = code.find("{", close)
                    if semicolon >= 0 and (brace < 0 or semicolon < brace):
                        j = semicolon + 1
                i = j
                start = j
                continue
        elif c == "}":
            if len(scopes) > 1:
                scopes.pop()
            start = i + 1
        i += 1
    return found


def shared_locals(files_by_target):
    """{target: [(namespace, name, [(file, line), ...])]} for each file-local
    name that two or more sources of one target define. files_by_target maps
    a target to (path shown, text) pairs."""
    report = {}
    for target, files in files_by_target.items():
        places = {}
        for shown, text in files:
            for namespace, name, line in file_locals(text):
                places.setdefault((namespace, name), {}).setdefault(shown, line)
        shared = [(namespace, name, sorted(by_file.items()))
                  for (namespace, name), by_file in sorted(places.items()) if len(by_file) > 1]
        if shared:
            report[target] = shared
    return report
