#!/usr/bin/env python3
"""Every source and header of the tree compiles on its own.

The build compiles its sources in batches (a unity build), where a file also
sees what the files before it in its batch declared: a name of another file's
anonymous namespace, a header another file included. Such a file breaks the
build, or quietly changes meaning, once the batches fall differently (a file
added beside it is enough). This check compiles each file alone, syntax only,
with the flags the build gives the file's target:
- each .cpp of src/ and tests/, and of bench/ when the build has the
  benchmarks;
- each .h in a translation unit that includes nothing else, except a header
  whose source of the same name includes it before anything else: compiling
  that source alone already compiles the header alone.
A precompiled header put in front of every file would make visible what a
file does not include itself, the very fault this check is for; each file
gets only a precompiled set of system headers that it includes itself before
its own code (shared_headers.py), which changes nothing it sees and saves most
of the time. --textual compiles without them.

Usage: check_standalone.py [--jobs N] [--tree DIR] [BUILD_DIR]
  BUILD_DIR  a build of this checkout (default: build/), configured and built:
             its compile_commands.json gives each target's flags and its unity
             batches which target compiles which source.
  --tree     the tree to check (default: this checkout); its own src/, tests/
             and bench/ take the place of the build's in the include paths.
  --jobs     compilers run at once (default: one per core).
Prints each file that does not compile alone, with the compiler's first
messages, and exits 1; else prints "standalone: ok" with what was checked.
"""

import argparse
import concurrent.futures
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import tempfile

import shared_headers

TOPS = ("src", "tests", "bench")
FIRST_MESSAGES = 12
INCLUDE = re.compile(r'#\s*include\s*["<]([^">]+)[">]')
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)
UNITY_SOURCE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)
TARGET_DIR = re.compile(r'CMakeFiles/([^/]+)\.dir/')


def cmake_source_dir(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return os.path.realpath(line.split("=", 1)[1].strip())
    raise SystemExit(f"{build}: no CMAKE_HOME_DIRECTORY in CMakeCache.txt")


def syntax_flags(arguments, source_dir, tree):
    """The compiler and the flags of one compile command that matter to the
    meaning of the code: definitions, include paths, language options. The
    output, the source, a precompiled header, optimisation, warnings and
    sanitizers are left out; include paths into the build's source tree are
    pointed at the tree under check."""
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
            if path == source_dir or path.startswith(source_dir + os.sep):
                arg = "-I" + os.path.join(tree, os.path.relpath(path, source_dir))
        kept.append(arg)
    return [compiler] + kept


def build_targets(build, tree):
    """(flags of each target, target of each source of the build by its path
    below the source tree, targets whose sources include each header)."""
    source_dir = cmake_source_dir(build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    flags, owner = {}, {}
    for entry in commands:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        found = TARGET_DIR.search(entry.get("output", "") or " ".join(arguments))
        if not found:
            continue
        target = found.group(1)
        flags.setdefault(target, syntax_flags(arguments, source_dir, tree))
        path = os.path.realpath(os.path.join(entry.get("directory", build), entry["file"]))
        if path.startswith(source_dir + os.sep):
            owner[os.path.relpath(path, source_dir)] = target
    # A unity batch names the sources it compiles.
    for target in flags:
        unity = os.path.join(build, "CMakeFiles", target + ".dir", "Unity")
        if not os.path.isdir(unity):
            continue
        for name in os.listdir(unity):
            if not name.endswith((".cxx", ".cpp")):
                continue
            with open(os.path.join(unity, name), encoding="utf-8", errors="replace") as f:
                for path in UNITY_SOURCE.findall(f.read()):
                    path = os.path.realpath(path)
                    if path.startswith(source_dir + os.sep):
                        owner[os.path.relpath(path, source_dir)] = target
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
    return flags, owner, includers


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


def first_include(path):
    """The file named by the first thing a source does, when that is an include."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = COMMENTS.sub("", f.read())
    for line in text.split("\n"):
        if line.strip():
            m = INCLUDE.match(line.strip())
            return m.group(1) if m else None
    return None


def tree_files(tree):
    files = []
    for top in TOPS:
        for folder, dirs, names in os.walk(os.path.join(tree, top)):
            dirs.sort()
            files += [os.path.relpath(os.path.join(folder, name), tree)
                      for name in sorted(names) if name.endswith((".cpp", ".h"))]
    return files


def plan(tree, flags, owner, includers):
    """The compile jobs and the files no target compiles. A source whose
    header of the same name is the first thing it includes covers that
    header: the header then gets no compile of its own."""
    files = tree_files(tree)
    sources = {f for f in files if f.endswith(".cpp")}

    def target_of(rel):
        target = owner.get(rel) or target_by_place(rel)
        return target if target in flags else None

    def leads_with(source, header):
        """Whether the source includes the header before anything else."""
        included = first_include(os.path.join(tree, source))
        if not included or os.path.basename(included) != os.path.basename(header):
            return False
        wanted = os.path.realpath(os.path.join(tree, header))
        places = [os.path.dirname(os.path.join(tree, source))] + [os.path.join(tree, top) for top in TOPS]
        return any(os.path.realpath(os.path.join(place, included)) == wanted for place in places)

    def header_job(rel):
        """A header's own compile, with the flags of a target whose sources
        include it (its folder's, when that is one of them), else of its
        source, of a source beside it, or of its folder."""
        folder = os.path.dirname(rel)
        by_place = target_of(rel[:-2] + ".cpp") or next(
            (target_of(s) for s in sorted(sources) if os.path.dirname(s) == folder and target_of(s)), None) \
            or target_of(rel)
        readers = sorted(t for t in includers.get(rel, ()) if t in flags)
        target = by_place if not readers or by_place in readers else readers[0]
        if not target:
            return None
        path = os.path.join(tree, rel)
        return Job(rel, target, "-", f'#include "{os.path.realpath(path)}"\n', path)

    jobs, left_out = [], []
    covered = {}
    for rel in sorted(sources):
        header = rel[:-4] + ".h"
        if header in files and target_of(rel) and leads_with(rel, header):
            covered[header] = rel
    for rel in files:
        if rel in covered:
            continue
        if rel.endswith(".cpp"):
            target = target_of(rel)
            job = Job(rel, target, os.path.join(tree, rel), None, os.path.join(tree, rel)) if target else None
            if job and rel[:-4] + ".h" in covered:
                job.covers = header_job(rel[:-4] + ".h")
        else:
            job = header_job(rel)
        if job:
            jobs.append(job)
        else:
            left_out.append(rel)
    return jobs, left_out


class Job:
    def __init__(self, rel, target, source, text, path):
        self.rel, self.target, self.source, self.text, self.path = rel, target, source, text, path
        self.covers = None  # the job of the header this source includes first, not run on its own
        self.shared = None  # a precompiled set of headers it includes (shared_headers.py)


def compile_alone(job, flags):
    command = list(flags[job.target])
    if job.shared and job.shared.made:
        command += ["-include", job.shared.header]
    command += ["-fsyntax-only", "-w", "-x", "c++", job.source]
    done = subprocess.run(command, input=job.text, capture_output=True, text=True)
    return job.rel, done.returncode, done.stderr


def cpu_seconds():
    """CPU seconds of this check so far, its compilers included."""
    return sum(used.ru_utime + used.ru_stime
               for used in (resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)))


def main():
    parser = argparse.ArgumentParser(description="Every source and header compiles on its own.")
    parser.add_argument("build", nargs="?")
    parser.add_argument("--tree")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--textual", action="store_true",
                        help="read every header as text (no precompiled sets: slower, the same verdicts)")
    args = parser.parse_args()
    checkout = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    tree = os.path.realpath(args.tree or checkout)
    build = os.path.realpath(args.build or os.path.join(checkout, "build"))
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print(f"{build}: no compile_commands.json: configure and build first (scripts/build.sh)")
        return 2

    flags, owner, includers = build_targets(build, tree)
    jobs, left_out = plan(tree, flags, owner, includers)
    failures = []
    with tempfile.TemporaryDirectory(prefix="standalone-", dir=build) as folder, \
            concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        def compile_job(job):
            return compile_alone(job, flags)

        sets = []
        if args.textual:
            results = pool.map(compile_job, jobs)
        else:
            jobs, sets = shared_headers.assign(jobs, flags, [os.path.join(tree, top) for top in TOPS], folder)
            results = shared_headers.run(jobs, sets, pool, compile_job)
        for rel, status, messages in results:
            if status != 0:
                failures.append((rel, messages))

    headers = sum(1 for job in jobs if job.text is not None)
    summary = (f"{len(jobs) - headers} sources, {headers} headers alone, "
               f"{sum(1 for job in jobs if job.covers)} headers through their sources, "
               f"{sum(1 for job in jobs if job.shared and job.shared.made)} compiles with one of "
               f"{sum(1 for made in sets if made.made)} precompiled sets of headers; {cpu_seconds():.0f} CPU s, "
               f"{sum(made.cpu for made in sets):.0f} of them to precompile the sets")
    if left_out:
        print(f"not checked, as no target of this build compiles them (bench/ needs CC_BENCHMARKS=ON): "
              f"{', '.join(left_out)}")
    if not failures:
        print(f"standalone: ok ({summary})")
        return 0
    print("These files do not compile on their own (a name or an include they take from a file beside them "
          "in a batch):")
    for rel, messages in sorted(failures):
        errors = [line for line in messages.split("\n") if line.strip()]
        print(f"{rel}:")
        for line in errors[:FIRST_MESSAGES]:
            print(f"    {line}")
    print(f"standalone: {len(failures)} of {len(jobs)} fail ({summary})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
