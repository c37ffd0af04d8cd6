#!/usr/bin/env python3
"""Every source and header of the tree compiles on its own.

The build compiles its sources in batches (a unity build), where a file also
sees what the files before it in its batch declared: a name of another file's
anonymous namespace, a header another file included. Such a file breaks the
build, or quietly changes meaning, once the batches fall differently (a file
added beside it is enough). Compiling each of the thousand files alone would
cost more than the build itself; this check keeps what that would show at a
fraction of its cost, with the flags the build gives each file's target:
- each batch of the build is compiled a second time, syntax only, with its
  files in reverse order: a file that needs a name or an include of a file
  before it in its batch now finds that file after it, and fails (a file
  that needs one after it already fails the build). Files the build does
  not know yet (new ones, or a tree given with --tree) are batched as the
  build would, by target in path order, and compiled in both orders;
- a file-local name that two sources of one target define is refused
  (file_local_names.py): in a batch the two are one name, so a call can bind
  to the other file's definition while every compile succeeds. So is a
  file-local function (in an unnamed namespace, or `static`) named as a
  free function of its target that a header its sources include declares,
  or a source defines, in the same namespace or one around or inside it
  where an unqualified call can find either (file_local_names.local_overloads
  says exactly when): the file-local `f(long)` and a header's `f(int)` are
  overloads in a batch that includes the header before it;
- headers are compiled as if alone in chains of headers where each includes
  all those before it (header_chains below), so each sees nothing it would
  not see alone, behind a precompiled set of system headers that the chain's
  first header includes itself before its own code (shared_headers.py),
  which changes nothing either and saves most of the time. A chain put in
  front of a batch whose first file includes it costs nothing of its own;
  the headers that no source includes, directly or through other headers,
  are compiled in chains of their own, as nothing else would compile them.
  The other headers are compiled where their sources include them, in both
  orders of their batches; --all-headers compiles every header as if alone
  (a compile of about a CPU second each, more than the rest of the check),
  and --textual compiles without the sets;
- the text of every file is read for names it uses without reaching their
  declaration through its own includes (included_names.py): a type or a
  `k` constant that a header of the project declares at namespace scope, and
  a Qt class (by value, or any use beyond a pointer or a reference to a
  class declared ahead). This finds what neither order of a batch shows: a
  source that names `db::WrittenStep` between two files that include its
  header, and a header that names QString without <QString> where every
  source that includes it has included <QString> first.
What it leaves: a source or header that leans on another name (a function
or a constant spelled otherwise, a name of the standard library) that a
file on each side of it in its batch provides fails only the day the batch
changes; a header that leans on such a name and is not compiled alone here
(most are not) is found by --all-headers.

Usage: check_standalone.py [--jobs N] [--tree DIR] [--all-headers] [BUILD_DIR]
  BUILD_DIR  a build of this checkout (default: build/), configured and built:
             its compile_commands.json gives each target's flags and its unity
             batches which target compiles which source, in which batch.
  --tree     the tree to check (default: this checkout); its own src/, tests/
             and bench/ take the place of the build's in the include paths.
  --jobs     compilers run at once (default: one per core).
Prints each file that does not compile on its own, with the compiler's first
messages, each file-local name defined twice or named as another function of
its target, and each name used without its include, and exits 1; else prints
"standalone: ok" with what was checked.
"""

import argparse
import concurrent.futures
import functools
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import tempfile

import file_local_names
import included_names
import shared_headers

TOPS = ("src", "tests", "bench")
FIRST_MESSAGES = 12
UNITY_SOURCE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)
UNITY_BATCH = re.compile(r'^unity_(\d+)_cxx\.cxx$')
TARGET_DIR = re.compile(r'CMakeFiles/([^/]+)\.dir/')


def cmake_source_dir(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return os.path.realpath(line.split("=", 1)[1].strip())
    raise SystemExit(f"{build}: no CMAKE_HOME_DIRECTORY in CMakeCache.txt")


def syntax_flags(arguments, source_dir, tree, build):
    """The compiler and the flags of one compile command that matter to the
    meaning of the code: definitions, include paths, language options. The
    output, the source, a precompiled header, optimisation, warnings and
    sanitizers are left out; include paths into the build's source tree (not
    into the build itself, which may stand inside it) are pointed at the tree
    under check."""
    compiler, kept = arguments[0], []
    skip = 0
    for i, arg in enumerate(arguments[1:], 1):
        if skip:
            skip -= 1
            continue
        if arg in ("-o", "-c", "-include", "-MT", "-MF", "-MQ"):
            skip = 1  # and the file it names
            continue
        if arg == "-Xclang" and arguments[i + 1:i + 2] in (["-include-pch"], ["-include"]):
            skip = 3  # -Xclang -include-pch -Xclang <file>
            continue
        if arg in ("-MD", "-MMD", "-Winvalid-pch"):
            continue
        if re.match(r'-(O|g|W|fsanitize|fno-sanitize|fno-omit-frame-pointer)', arg):
            continue
        if arg.startswith("-I") and len(arg) > 2:
            path = os.path.realpath(arg[2:])
            inside = path == source_dir or path.startswith(source_dir + os.sep)
            if inside and not (path == build or path.startswith(build + os.sep)):
                arg = "-I" + os.path.join(tree, os.path.relpath(path, source_dir))
        kept.append(arg)
    return [compiler] + kept


def cmake_cache_value(build, name, default):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return default


def build_targets(build, tree):
    """(flags of each target, target of each source of the build by its path
    below the source tree, the build's batches of each target in order (each
    a list of such paths), targets whose sources include each header)."""
    source_dir = cmake_source_dir(build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    flags, owner, batches, unity_files = {}, {}, {}, {}
    for entry in commands:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        found = TARGET_DIR.search(entry.get("output", "") or " ".join(arguments))
        if not found:
            continue
        target = found.group(1)
        flags.setdefault(target, syntax_flags(arguments, source_dir, tree, os.path.realpath(build)))
        path = os.path.realpath(os.path.join(entry.get("directory", build), entry["file"]))
        if UNITY_BATCH.match(os.path.basename(path)):
            unity_files.setdefault(target, []).append(path)
        elif path.startswith(source_dir + os.sep):
            owner[os.path.relpath(path, source_dir)] = target
    # A unity batch names the sources it compiles, in the order it compiles
    # them. Only the batches the build compiles now count: a build folder
    # keeps the files of batches it no longer has.
    for target in flags:
        numbered = []
        for path in unity_files.get(target, []):
            m = UNITY_BATCH.match(os.path.basename(path))
            with open(path, encoding="utf-8", errors="replace") as f:
                members = []
                for path in UNITY_SOURCE.findall(f.read()):
                    path = os.path.realpath(path)
                    if path.startswith(source_dir + os.sep):
                        members.append(os.path.relpath(path, source_dir))
                        owner[members[-1]] = target
            numbered.append((int(m.group(1)), members))
        batches[target] = [members for _, members in sorted(numbered)]
    # The compiler's dependency files name the headers each target reads.
    includers = {}
    for target in flags:
        for folder, _, names in os.walk(os.path.join(build, "CMakeFiles", target + ".dir")):
            for name in names:
                if not name.endswith(".o.d"):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    for path in f.read().replace("\\\n", " ").split():
                        if path.endswith(".h") and path.startswith(source_dir + os.sep):
                            includers.setdefault(os.path.relpath(path, source_dir), set()).add(target)
    return flags, owner, batches, includers


def target_by_place(rel):
    """The target a file of the tree belongs to by where it stands (the
    rule of CMakeLists.txt), for files the build does not know yet."""
    if rel == os.path.join("src", "main.cpp"):
        return "ccserver"
    gui = "/gui/" in "/" + rel.replace(os.sep, "/")
    if rel.startswith("src" + os.sep):
        return "ccgui" if gui else "cccore"
    if rel.startswith("tests" + os.sep):
        return "cc_gui_tests" if gui else "cc_tests"
    return None


def tree_files(tree):
    files = []
    for top in TOPS:
        for folder, dirs, names in os.walk(os.path.join(tree, top)):
            dirs.sort()
            files += [os.path.relpath(os.path.join(folder, name), tree)
                      for name in sorted(names) if name.endswith((".cpp", ".h"))]
    return files


class Job:
    """One compile: a translation unit of the files, each included by its
    path in this order (a batch), or a header alone."""

    def __init__(self, target, members, tree):
        self.target, self.members, self.tree = target, members, tree
        self.rel = members[0] if len(members) == 1 else f"a batch of {len(members)} files"
        self.paths = [os.path.join(tree, m) for m in members]  # a precompiled set must hide nothing from these
        self.text = "".join(f'#include "{os.path.realpath(os.path.join(tree, m))}"\n' for m in members)
        self.shared = None  # a precompiled set of headers it includes (shared_headers.py)
        self.cpu = 0.0


def plan(tree, flags, owner, batches, includers, batch_size):
    """(the batches compiled in reverse, the headers compiled alone, the
    sources of each target, the files no target compiles)."""
    files = tree_files(tree)
    sources = [f for f in files if f.endswith(".cpp")]

    def target_of(rel):
        target = owner.get(rel) or target_by_place(rel)
        return target if target in flags else None

    # The build's batches, of the files the tree still has; the rest by
    # target in path order, as the build would batch them.
    in_tree = set(sources)
    reversed_jobs, batched, by_target, left_out = [], set(), {}, []
    for target in sorted(batches):
        for members in batches[target]:
            kept = [m for m in members if m in in_tree]
            batched.update(kept)
            if kept:
                reversed_jobs.append(Job(target, kept[::-1], tree))
    for rel in sources:
        target = target_of(rel)
        if target:
            by_target.setdefault(target, []).append(rel)
        else:
            left_out.append(rel)
    for target, own in sorted(by_target.items()):
        fresh = [rel for rel in own if rel not in batched]
        for first in range(0, len(fresh), batch_size):
            members = fresh[first:first + batch_size]
            reversed_jobs.append(Job(target, members[::-1], tree))
            if len(members) > 1:
                # No build compiled these in their own order yet.
                reversed_jobs.append(Job(target, members, tree))

    def header_target(rel):
        """The flags of a target whose sources include the header (its
        folder's, when that is one of them), else of its source, of a source
        beside it, or of its folder."""
        folder = os.path.dirname(rel)
        by_place = target_of(rel[:-2] + ".cpp") or next(
            (target_of(s) for s in sources if os.path.dirname(s) == folder and target_of(s)), None) \
            or target_of(rel)
        readers = sorted(t for t in includers.get(rel, ()) if t in flags)
        return by_place if not readers or by_place in readers else readers[0]

    header_jobs = []
    for rel in files:
        if rel.endswith(".h"):
            target = header_target(rel)
            if target:
                header_jobs.append(Job(target, [rel], tree))
            else:
                left_out.append(rel)
    return reversed_jobs, header_jobs, by_target, left_out


@functools.lru_cache(maxsize=None)
def tree_includes(tree):
    """The includes of the tree's files, read once for every step below."""
    return shared_headers.ProjectIncludes([os.path.join(tree, top) for top in TOPS])


def lead_with_chains(batches, chains, tree):
    """Puts in front of each batch (files in reverse order) the longest chain
    of headers that its first file includes, directly or through others: the
    first file then sees nothing it would not see alone, and the files after
    it already see all it includes. The chain's headers are checked at no
    cost of their own; the batch takes the chain's precompiled set, which
    hides nothing from a file after the chain. Returns the chains left."""
    includes = tree_includes(tree)
    left = list(chains)
    for batch in batches:
        spellings, plain = includes.closure(batch.paths[0])
        if not plain:
            continue
        below = {os.path.normpath(s[1:-1]) for s in spellings if s.startswith('"')}
        fitting = [chain for chain in left if chain.target == batch.target
                   and os.path.normpath(chain.paths[-1]) in below]
        if fitting:
            chain = max(fitting, key=lambda c: (len(c.members), c.members))
            left.remove(chain)
            batch.shared = chain.shared
            batch.members = chain.members + batch.members
            batch.paths = chain.paths + batch.paths
            batch.text = chain.text + batch.text
    return left


def unreached_chains(chains, by_target, left_out, tree):
    """The chains that hold a header no source of the tree includes, directly
    or through other headers: nothing else would compile it."""
    includes = tree_includes(tree)
    reached = set()
    sources = [rel for own in by_target.values() for rel in own] + [rel for rel in left_out if rel.endswith(".cpp")]
    for rel in sources:
        spellings, _ = includes.closure(os.path.join(tree, rel))
        reached.update(os.path.normpath(s[1:-1]) for s in spellings if s.startswith('"'))
    return [chain for chain in chains if any(os.path.normpath(path) not in reached for path in chain.paths)]


def target_headers(sources, tree):
    """The headers of the tree that the sources include, directly or through
    other headers, by their paths below the tree."""
    includes = tree_includes(tree)
    headers = set()
    for rel in sources:
        spellings, _ = includes.closure(os.path.join(tree, rel))
        headers.update(os.path.relpath(s[1:-1], tree) for s in spellings if s.startswith('"'))
    return sorted(headers)


def header_chains(singles, tree):
    """The headers of the jobs (one header each, with its target and its
    precompiled set) as few jobs as can be: chains of headers of one target
    and one set, each in an order where every header includes, directly or
    through others, all the headers before it. Compiled as one translation
    unit, a header of a chain then sees nothing that it would not see alone:
    what comes before it, it includes itself, before its own code (a header
    whose includes do not all come first, in it or below it, stands alone).
    A chain costs one compile instead of one per header."""
    includes = tree_includes(tree)
    single = {job.members[0]: job for job in singles}
    headers = sorted(single)
    path_of = {rel: os.path.normpath(os.path.join(tree, rel)) for rel in headers}
    rel_of = {path: rel for rel, path in path_of.items()}

    def kind(rel):
        return single[rel].target, id(single[rel].shared)

    below = {}
    for rel in headers:
        spellings, plain = includes.closure(path_of[rel])
        below[rel] = sorted(rel_of[s[1:-1]] for s in spellings
                            if plain and s.startswith('"') and s[1:-1] in rel_of and rel_of[s[1:-1]] != rel
                            and kind(rel_of[s[1:-1]]) == kind(rel))
    # The fewest chains: the most pairs (lower, upper) matched one to one
    # (a path cover of the include order).
    upper_of = {}  # lower header -> the header just after it in its chain

    def match(upper, seen):
        for lower in below[upper]:
            if lower in seen:
                continue
            seen.add(lower)
            if lower not in upper_of or match(upper_of[lower], seen):
                upper_of[lower] = upper
                return True
        return False

    for upper in headers:
        match(upper, set())
    has_lower = set(upper_of.values())
    chains = []
    for rel in headers:
        if rel in has_lower:
            continue
        chain = [rel]
        while chain[-1] in upper_of:
            chain.append(upper_of[chain[-1]])
        job = Job(single[rel].target, chain, tree)
        job.shared = single[rel].shared
        chains.append(job)
    return chains


def text_checks(tree, flags, by_target, file_targets):
    """What the tree's text shows (file_local_names.py, included_names.py):
    file-local names that two sources of a target define, file-local
    functions named as another function of their target, and names that a
    file uses without reaching their declaration through its includes."""
    code, declarations = {}, {}
    for rel in tree_files(tree):
        with open(os.path.join(tree, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        code[rel] = file_local_names.blank_code(text)
        declarations[rel] = file_local_names.namespace_scope_declarations(text, code[rel])
    shared = file_local_names.shared_locals(by_target, declarations)
    overloads = file_local_names.local_overloads(
        {target: (own, target_headers(own, tree)) for target, own in by_target.items()}, declarations)
    unreached = included_names.unreached_names(
        sorted(code), tree, code, declarations, tree_includes(tree), file_targets, flags)
    return shared, overloads, unreached


def compile_job(job, flags):
    """(job, exit code, messages) of a syntax-only compile of the job; its
    CPU seconds in job.cpu."""
    command = list(flags[job.target])
    if job.shared and job.shared.made:
        command += ["-include", job.shared.header]
    command += ["-fsyntax-only", "-w", "-x", "c++", "-"]
    with tempfile.TemporaryFile() as messages:
        compiler = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=messages)
        compiler.stdin.write(job.text.encode())
        compiler.stdin.close()
        _, status, usage = os.wait4(compiler.pid, 0)
        compiler.returncode = os.waitstatus_to_exitcode(status)
        job.cpu = usage.ru_utime + usage.ru_stime
        messages.seek(0)
        return job, compiler.returncode, messages.read().decode(errors="replace")


INCLUDED_FROM = re.compile(r'(?:In file included|\s+) from <stdin>:(\d+)')
STDIN_PLACE = re.compile(r'^<stdin>:(\d+):')


def failing_members(job, messages):
    """{file of the batch: its messages}: each error put to the file of the
    batch that was being compiled when it came (the file itself, or the file
    whose include led to it)."""
    own = {}
    current = None
    for line in messages.split("\n"):
        m = INCLUDED_FROM.search(line) or STDIN_PLACE.match(line)
        if m:
            current = job.members[int(m.group(1)) - 1] if 0 < int(m.group(1)) <= len(job.members) else None
        else:
            for member in job.members:
                if line.startswith(os.path.realpath(os.path.join(job.tree, member)) + ":"):
                    current = member
                    break
        if current and line.strip():
            own.setdefault(current, []).append(line)
    return own or {job.rel: messages.split("\n")}


def qualified(namespace, name):
    return f"{namespace}::{name}" if namespace else name


def where(places):
    """(file, line) pairs as file:line, file:line."""
    return ", ".join(f"{rel}:{line}" for rel, line in places)


def cpu_seconds():
    """CPU seconds of this check so far, its compilers included."""
    return sum(used.ru_utime + used.ru_stime
               for used in (resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)))


def main():
    parser = argparse.ArgumentParser(description="Every source and header compiles on its own.")
    parser.add_argument("build", nargs="?")
    parser.add_argument("--tree")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--all-headers", action="store_true",
                        help="compile every header as if alone, not only those no source includes")
    parser.add_argument("--textual", action="store_true",
                        help="read every header as text (no precompiled sets: slower, the same verdicts)")
    args = parser.parse_args()
    sys.setrecursionlimit(max(sys.getrecursionlimit(), 20000))  # the chains' matching
    checkout = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    tree = os.path.realpath(args.tree or checkout)
    build = os.path.realpath(args.build or os.path.join(checkout, "build"))
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print(f"{build}: no compile_commands.json: configure and build first (scripts/build.sh)")
        return 2

    flags, owner, batches, includers = build_targets(build, tree)
    batch_size = int(cmake_cache_value(build, "CMAKE_UNITY_BUILD_BATCH_SIZE", "16") or 16)
    reversed_jobs, header_jobs, by_target, left_out = plan(tree, flags, owner, batches, includers, batch_size)

    file_targets = {job.members[0]: job.target for job in header_jobs}
    file_targets.update((rel, target) for target, own in by_target.items() for rel in own)
    failures = {}
    with tempfile.TemporaryDirectory(prefix="standalone-", dir=build) as folder, \
            concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        def compile_one(job):
            return compile_job(job, flags)

        def alone(chains):
            return chains if args.all_headers else unreached_chains(chains, by_target, left_out, tree)

        sets = []
        if args.textual:
            header_jobs = alone(lead_with_chains(reversed_jobs, header_chains(header_jobs, tree), tree))
            results = list(pool.map(compile_one, reversed_jobs + header_jobs))
        else:
            # Only chains of headers get a set: a set in front of a batch
            # would be seen by every header its files include, which is not
            # compiled alone elsewhere. A batch a chain leads takes the
            # chain's set, which its first header includes anyway.
            jobs, sets = shared_headers.assign(header_jobs, flags, [os.path.join(tree, top) for top in TOPS], folder)
            header_jobs = alone(lead_with_chains(reversed_jobs, header_chains(jobs, tree), tree))
            sets = [made for made in sets if any(job.shared is made for job in reversed_jobs + header_jobs)]
            results = shared_headers.run(reversed_jobs + header_jobs, sets, pool, compile_one)
        for job, status, messages in results:
            if status != 0:
                for member, lines in failing_members(job, messages).items():
                    failures.setdefault(member, lines)

    text_cpu = cpu_seconds()
    shared, overloads, unreached = text_checks(tree, flags, by_target, file_targets)
    text_cpu = cpu_seconds() - text_cpu

    compiled = reversed_jobs + header_jobs
    summary = (f"{len({m for job in reversed_jobs for m in job.members if m.endswith('.cpp')})} sources in "
               f"{len(reversed_jobs)} batches compiled again in reverse order, behind "
               f"{sum(1 for job in reversed_jobs for m in job.members if m.endswith('.h'))} headers "
               f"({sum(job.cpu for job in reversed_jobs):.0f} CPU s), "
               f"{sum(len(job.members) for job in header_jobs)} headers in {len(header_jobs)} chains "
               f"({sum(job.cpu for job in header_jobs):.0f} CPU s{'' if args.all_headers else ', those no source includes'}), "
               f"{sum(1 for job in compiled if job.shared and job.shared.made)} of these compiles with one of "
               f"{sum(1 for made in sets if made.made)} precompiled sets of headers "
               f"({sum(made.cpu for made in sets):.0f} CPU s to make); file-local names of "
               f"{sum(len(own) for own in by_target.values())} sources and names used in {len(file_targets)} "
               f"files read as text ({text_cpu:.0f} CPU s); {cpu_seconds():.0f} CPU s in all")
    if left_out:
        print(f"not checked, as no target of this build compiles them (bench/ needs CC_BENCHMARKS=ON): "
              f"{', '.join(left_out)}")
    if not failures and not shared and not overloads and not unreached:
        print(f"standalone: ok ({summary})")
        return 0
    if failures:
        print("These files do not compile on their own (a name or an include they take from a file beside them "
              "in a batch):")
        for rel, lines in sorted(failures.items()):
            errors = [line for line in lines if line.strip()]
            print(f"{rel}:")
            for line in errors[:FIRST_MESSAGES]:
                print(f"    {line}")

    def section(heading, lines):
        if lines:
            print(heading)
            print("\n".join(lines))

    section("File-local names that two sources of one target define (in a batch they are one name: give each "
            "its own):",
            [f"{target}: {qualified(namespace, name)}: {where(places)}"
             for target, names in sorted(shared.items()) for namespace, name, places in names])
    section("File-local functions named as a function of their target that a header declares or a source "
            "defines (in a batch a call can bind to that one: give the file-local one its own name):",
            [f"{target}: {qualified(namespace, name)}: {where([place])}, beside {where(others)}"
             for target, names in sorted(overloads.items()) for namespace, name, place, others in names])
    section("Names that a file uses and its includes do not declare (it compiles where a file before it in its "
            "batch includes them: include what declares them):",
            [f"{rel}:{line}: {name}: {needs}"
             for rel, names in sorted(unreached.items()) for line, name, needs in names])
    print(f"standalone: {len(failures)} files fail, {sum(len(n) for n in shared.values())} file-local names "
          f"defined twice, {sum(len(n) for n in overloads.values())} file-local functions named as another "
          f"function of their target, {sum(len(n) for n in unreached.values())} names used without their include "
          f"({summary})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
