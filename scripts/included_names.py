"""Names a file uses that its own includes do not reach.

In a batch a file also sees what the files before it included. The check
compiles each batch again in reverse order, which finds a file that leans on
an include of one file before it, but not one whose header files on both
sides of it include (`db::WrittenStep` named in a source between two sources
that include its header: the header comes before it in either order). And a
header is compiled as if alone only in a chain (scripts/check_standalone.py);
the others are compiled where their sources include them, after whatever
those include first (a header that names QString without including
<QString>). Both compile today and fail the day the batches fall otherwise.
This module finds them by reading the files as text, for these names:
- a type that a header of the project defines at namespace scope (a class,
  struct, union or enum, an alias), and a `k` constant that one declares
  there: one class per name, so the name says which headers declare it. A
  file that names it, unqualified or after a namespace (`db::WrittenStep`),
  must reach one of them through its includes, directly or through other
  headers of the project;
- a Qt class: a name `Q...` with a header of its own in the include folders
  of the file's target (<QString>, which includes "qstring.h"). A file that
  names it must reach the header that defines it ("qstring.h") through its
  includes; a pointer or a reference (`QEvent *`) needs only a declaration
  ahead (`class QEvent;`, which most Qt headers hold). What a system include
  reaches is read as text, every include of every branch of its
  conditionals: it reaches at least what the compiler reads.
A name counts as declared in a file when the file or a project header it
reaches declares something by that name (a class of its own, a declaration
ahead, a function, an enumerator, a template parameter, a nested type, a
using-declaration), and
a name after a type's `::` or a member access is passed over: a coincidence
of names makes the check miss a fault rather than refuse a file that
compiles. The project's functions, its constants not named `k...`, and the
standard library's names are left to the compiles.
"""

import os
import re

DECLARES = re.compile(r'\b(?:class|struct|union|enum(?:\s+class|\s+struct)?|typename|using|concept|namespace)'
                      r'\s+([A-Za-z_]\w*)')
TYPEDEF = re.compile(r'\btypedef\b[^;]*?\b([A-Za-z_]\w*)\s*;')
USING_DECLARATION = re.compile(r'\busing\s+(?:typename\s+)?[\w:]*::\s*([A-Za-z_]\w*)\s*;')
ENUM_BODY = re.compile(r'\benum\b[^;{]*\{([^}]*)\}')
ENUMERATOR = re.compile(r'(?:^|,)\s*([A-Za-z_]\w*)')
# A capitalised name, with what stands just before it: a qualifier (a
# namespace or a type) or a member access.
USE = re.compile(r'(?:([A-Za-z_]\w*)\s*::\s*|(\.|->)\s*|(::)\s*)?\b([A-Z]\w*|k[A-Z]\w*)\b')
CONSTANT = re.compile(r'k[A-Z]\w*$')
DECLARED_CONSTANT = re.compile(r'\b(?!(?:return|co_return|case|throw|co_yield|else|delete|new|and|or|not)\b)'
                               r'[A-Za-z_][\w:]*(?:<[^;{}()]*>)?[\s*&]+(k[A-Z]\w*)\s*(?:=|\{|;|\[)')
TEST_SUITE = re.compile(r'\bTEST\s*\(\s*$')  # TEST(Suite, Case): a suite name, not a type
QT_CLASS = re.compile(r'Q[A-Z][A-Za-z0-9]*$')
POINTER_OR_REFERENCE = re.compile(r'\s*(?:const\s*)?[*&]')
FORWARD_DECLARATION = re.compile(r'^\s*(?:class|struct)\s+(Q[A-Z]\w*)\s*;', re.MULTILINE)
FORWARDING = re.compile(r'^\s*#\s*include\s*"([^"]+)"\s*$', re.MULTILINE)


def own_declarations(code):
    """Every name the code (comments and literals blanked) declares, at any
    scope."""
    names = set(DECLARES.findall(code)) | set(TYPEDEF.findall(code)) | set(USING_DECLARATION.findall(code)) \
        | set(DECLARED_CONSTANT.findall(code))
    for body in ENUM_BODY.findall(code):
        names.update(ENUMERATOR.findall(body))
    return names


def qt_class_header(name, folders, cache={}):
    """The header that defines a Qt class, found through its own header
    (<QString>: "qstring.h") in the folders in their order; None when the
    name has no header of its own there."""
    key = (name, folders)
    if key not in cache:
        cache[key] = None
        for folder in folders:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    forwarded = FORWARDING.findall(f.read())
                if len(forwarded) == 1:
                    cache[key] = os.path.realpath(os.path.join(folder, forwarded[0]))
                break
    return cache[key]


def unreached_names(files, tree, code, declarations, includes, target_of, flags):
    """{file: [(line, name, what it needs)]} for each name a file uses whose
    declaration its includes do not reach.

    files: the files to read (paths below the tree); code: each file's text
    with comments and literals blanked; declarations: each file's
    namespace_scope_declarations (file_local_names); includes: the tree's
    shared_headers.ProjectIncludes; target_of: the target a file is compiled
    for; flags: each target's compiler flags (its include folders say which
    headers a file of it can include, and where its system includes lead)."""
    defined_in = {}  # a type or constant -> the headers that declare it
    for rel in files:
        if rel.endswith(".h"):
            for d in declarations.get(rel, ()):
                if (d.kind == "type" and d.defines or d.kind == "variable" and CONSTANT.match(d.name)) \
                        and not d.local:
                    defined_in.setdefault(d.name, set()).add(rel)
    declared_by = {}

    def declared(rel):
        if rel not in declared_by:
            declared_by[rel] = own_declarations(code[rel]) | {d.name for d in declarations.get(rel, ())} \
                if rel in code else set()
        return declared_by[rel]

    def folders(target):
        own = [arg[2:] for arg in flags[target] if arg.startswith("-I") and len(arg) > 2]
        system = [arg for i, arg in enumerate(flags[target]) if i and flags[target][i - 1] == "-isystem"]
        return own, tuple(system)

    readers = {}  # the include folders of a target -> its SystemHeaders
    report = {}
    for rel in files:
        target = target_of.get(rel)
        if target not in flags or rel not in code:
            continue
        own_folders, system_folders = folders(target)
        if system_folders not in readers:
            readers[system_folders] = SystemHeaders(system_folders)
        can_include = [os.path.relpath(folder, tree) + os.sep for folder in own_folders
                       if os.path.realpath(folder).startswith(tree + os.sep)]
        spellings, _ = includes.closure(os.path.join(tree, rel))
        reached = {os.path.relpath(s[1:-1], tree) for s in spellings if s.startswith('"')}
        known = set(declared(rel))
        for header in reached:
            known |= declared(header)
        system = None
        found = []
        for m in USE.finditer(code[rel]):
            qualifier, member, rooted, name = m.groups()
            if member or name in known or (qualifier and qualifier[0].isupper()) \
                    or TEST_SUITE.search(code[rel], max(0, m.start() - 20), m.start()):
                continue
            if name in defined_in and not rooted:
                headers = sorted(h for h in defined_in[name] if any(h.startswith(top) for top in can_include))
                if headers and not reached.intersection(headers):
                    found.append((m.start(), name, " or ".join(headers)))
                    known.add(name)
            elif QT_CLASS.match(name) and not qualifier and not rooted \
                    and not code[rel].startswith("::", m.end()):
                header = qt_class_header(name, system_folders)
                if header is None:
                    continue
                if system is None:
                    system, forward = set(), set()
                    for spelling in spellings:
                        if not spelling.startswith('"'):
                            reaches, declared_ahead = readers[system_folders].reads(spelling)
                            system |= reaches
                            forward |= declared_ahead
                if header in system:
                    known.add(name)
                elif not (POINTER_OR_REFERENCE.match(code[rel], m.end()) and name in forward):
                    found.append((m.start(), name, f"<{name}>"))
                    known.add(name)
        if found:
            report[rel] = [(code[rel].count("\n", 0, at) + 1, name, needs) for at, name, needs in found]
    return report


SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
_read = {}


def header_text(path):
    """(the includes of a system header as (kind, name), the Qt classes it
    declares ahead), read once."""
    if path not in _read:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        _read[path] = (SYSTEM_INCLUDE.findall(text), frozenset(FORWARD_DECLARATION.findall(text)))
    return _read[path]


class SystemHeaders:
    """What a system include reaches, read as text through the include
    folders of a target (-isystem): every include of every header, in every
    branch of its conditionals, so it reaches at least what the compiler
    reads. Headers the folders do not hold (the standard library's, which
    include no Qt header) are not followed."""

    def __init__(self, folders):
        self.folders = folders
        self.found = {}
        self.reached = {}

    def resolve(self, kind, name, beside):
        key = (kind, name, beside if kind == '"' else None)
        if key not in self.found:
            self.found[key] = None
            for folder in ([beside] if kind == '"' else []) + list(self.folders):
                candidate = os.path.join(folder, name)
                if os.path.isfile(candidate):
                    self.found[key] = os.path.realpath(candidate)
                    break
        return self.found[key]

    def reads(self, spelling):
        """(the headers the include reaches, by their real paths; the Qt
        classes they declare ahead)."""
        if spelling not in self.reached:
            start = self.resolve(spelling[0], spelling[1:-1], None)
            seen, todo, forward = set(), [start] if start else [], set()
            while todo:
                path = todo.pop()
                if path in seen:
                    continue
                seen.add(path)
                includes, ahead = header_text(path)
                forward |= ahead
                for kind, name in includes:
                    found = self.resolve(kind, name, os.path.dirname(path))
                    if found and found not in seen:
                        todo.append(found)
            self.reached[spelling] = (frozenset(seen), frozenset(forward))
        return self.reached[spelling]
