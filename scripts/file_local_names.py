"""File-local names that meet another file's name in a batch.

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
in the same namespace is reported (shared_locals). So is a file-local
function that shares its name with a function of the target that a header
declares, or another source defines outside an unnamed namespace
(local_overloads): in a batch the two overload each other, or one hides the
other, and a call binds to the wrong one while each file compiles alone.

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


def declared(head):
    """(name, kind) of what a namespace-scope declaration declares, from its
    text up to the brace of its body or its closing semicolon: kind is
    "type" (a class, struct, union or enum, an alias), "function" or
    "variable"; None when it declares no name."""
    text = without_templates(re.sub(r'\[\[[^\]]*\]\]', " ", head))
    text = text.strip()
    if not text:
        return None
    first = re.match(r'\w+', text)
    first = first.group(0) if first else ""
    if first in ("using",):
        m = re.match(r'using\s+([A-Za-z_]\w*)\s*=', text)
        return (m.group(1), "type") if m else None
    if first in ("static_assert", "friend", "namespace", "extern") and not re.match(r'extern\s+\S', text):
        return None
    if first == "typedef":
        names = IDENTIFIER.findall(re.sub(r'\(.*', "", text))
        return (names[-1], "type") if names else None
    kind = TYPE_KEYS.match(re.sub(r'^(?:static|const|constexpr|inline)\s+', "", text))
    if kind:
        rest = text[kind.end():].strip()
        if kind.group(1) and (not rest or rest[0] in ":{" or rest.startswith("final")):
            return kind.group(1), "type"
    # A function or a variable: the name just before the first ( = { [ or
    # the end. A declarator in parentheses, int (*f)(), names nothing here.
    m = re.search(r'\boperator\s*(\(\)|[^\w\s(]+|\s[A-Za-z_][\w:]*)\s*\(', text)
    if m:
        return "operator" + re.sub(r'\s+', "", m.group(1)), "function"
    cut = re.search(r'[(={\[;]', text)
    before = text[:cut.start()] if cut else text
    m = re.search(r'([A-Za-z_]\w*)\s*$', before)
    if not m or m.group(1) in KEYWORDS or before[:m.start()].rstrip().endswith("::"):
        return None
    return m.group(1), "function" if cut and cut.group(0) == "(" else "variable"


class Declaration:
    """A name declared at namespace scope: the named namespace it stands in
    ("" for the global one; unnamed namespaces left out), its kind (see
    declared), its line, whether the file keeps it to itself (in an
    unnamed namespace, or `static`), and whether it defines the name (a body,
    an alias) or only declares it (`class QWidget;`, `int f();`)."""

    def __init__(self, namespace, name, kind, line, local, defines):
        self.namespace, self.name, self.kind, self.line = namespace, name, kind, line
        self.local, self.defines = local, defines


def namespace_scope_declarations(text, code=None):
    """Each name the file declares at namespace scope, as a Declaration;
    what stands in a class or a function body is not read. code: the text
    already blanked (blank_code), if at hand."""
    code = blank_code(text) if code is None else code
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

    def note(head, at, body):
        stripped = head.strip()
        if not stripped:
            return
        static = re.match(r'(?:template\s*<[^{;]*>\s*)?(?:inline\s+|constexpr\s+)*static\b', stripped)
        what = declared(re.sub(r'^\s*static\b', "", stripped) if static and not in_unnamed() else stripped)
        if what:
            at += len(head) - len(head.lstrip())
            defines = body or what[1] == "type" and re.match(r'(?:template\s*<[^{;]*>\s*)?(?:using|typedef)\b',
                                                             stripped) is not None
            found.append(Declaration(namespace_path(), what[0], what[1], code.count("\n", 0, at) + 1,
                                     bool(in_unnamed() or static), defines))

    while i < n:
        c = code[i]
        if c == ";":
            note(code[start:i], start, False)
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
                note(head, start, True)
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


def shared_locals(sources_by_target, declarations):
    """{target: [(namespace, name, [(file, line), ...])]} for each file-local
    name that two or more sources of one target define. declarations maps
    each file to its namespace_scope_declarations."""
    report = {}
    for target, sources in sources_by_target.items():
        places = {}
        for rel in sources:
            for d in declarations[rel]:
                if d.local:
                    places.setdefault((d.namespace, d.name), {}).setdefault(rel, d.line)
        shared = [(namespace, name, sorted(by_file.items()))
                  for (namespace, name), by_file in sorted(places.items()) if len(by_file) > 1]
        if shared:
            report[target] = shared
    return report


MACRO = re.compile(r'[A-Z][A-Z0-9_]*$')  # TEST(...), TEST_F(...) at namespace scope


def within(inner, outer):
    """Whether namespace `inner` is `outer` or stands inside it."""
    return not outer or inner == outer or inner.startswith(outer + "::")


def local_overloads(targets, declarations):
    """{target: [(namespace, name, (source, line), [(file, line), ...])]} for
    each file-local function of a source that shares its name with a function
    the target's other code declares: one that a header its sources include
    declares (in a header, `static` and unnamed-namespace functions reach
    every includer alike), or that one of its sources defines outside an
    unnamed namespace. targets maps a target to (its sources, the headers they
    include); declarations maps each file to its namespace_scope_declarations.

    In a batch the file-local function is visible to every file after it, and
    an unqualified call binds to whichever of the two the lookup finds, while
    each file compiles alone (with the other function in namespace N):
    - the file-local one in N too: they are overloads of each other, and a
      call `f(1)` meant for the file's own `f(long)` binds to the header's
      `f(int)` that a file before it included (or the other way round);
    - the file-local one in a namespace inside N: it hides the other one from
      the code of that namespace, so a call of another file there meant for
      N's `f` binds to it. Counted when another source of the target has
      code in that namespace;
    - the file-local one in a namespace around N: N's `f` hides it from the
      file's own code in N. Counted when the file has code in N.
    A call that finds a function only through its arguments' namespaces
    (argument-dependent lookup) is not considered."""
    report = {}
    for target, (sources, headers) in targets.items():
        functions = {}
        for rel in list(headers) + list(sources):
            for d in declarations.get(rel, ()):
                if d.kind == "function" and not MACRO.match(d.name) and (rel.endswith(".h") or not d.local):
                    functions.setdefault(d.name, []).append((rel, d))
        spaces = {rel: {d.namespace for d in declarations.get(rel, ())} for rel in sources}

        def has_code(files, namespace):
            return any(within(space, namespace) for rel in files for space in spaces[rel])

        found = {}
        for rel in sources:
            others = [other for other in sources if other != rel]
            for d in declarations[rel]:
                if not d.local or d.kind != "function" or d.name not in functions \
                        or (d.namespace, d.name, rel) in found:
                    continue
                meets = sorted({(other, e.line) for other, e in functions[d.name]
                                if e.namespace == d.namespace
                                or within(d.namespace, e.namespace) and has_code(others, d.namespace)
                                or within(e.namespace, d.namespace) and has_code([rel], e.namespace)})
                if meets:
                    found[(d.namespace, d.name, rel)] = (d.namespace, d.name, (rel, d.line), meets)
        if found:
            report[target] = sorted(found.values())
    return report
