"""Precompiled headers that hide nothing, for scripts/check_standalone.py.

Compiling a file alone costs mostly the headers it reads (Qt, QCoro, the
standard library, GoogleTest, and the project's own). A precompiled header
would save that, but one put in front of a file makes visible what the file
does not include itself: the very fault the check is for. It hides nothing
when it holds only headers that the file includes itself, directly or through
its project headers:
- a project file here has its includes first, then its code (a file with an
  include after its code, or any directive other than an include, #pragma
  once and a conditional in its code, makes the files that include it go
  without: "plain" below). A conditional (#if ... #endif) after the last
  include only chooses which code is read: it defines nothing a header read
  later could see, as code does not;
- so the code of a file sees every header of its include closure; a set of
  headers from that closure adds nothing it would not see anyway;
- the project headers it includes may see more than alone: that compile
  checks the file, not them. So only chains of headers take a set (and a
  batch that such a chain leads): a set in front of a batch would reach
  every header its files include, most of which no compile checks alone.
The sets are shared: per target a few sets are chosen greedily by how much
text they save over the files whose closures hold all of them.
"""

import concurrent.futures
import os
import re
import subprocess

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
DIRECTIVE = re.compile(r'^\s*#')
CONDITIONAL = re.compile(r'^\s*#\s*(?:if|ifdef|ifndef|elif|else|endif|error|warning)\b')
PRAGMA_ONCE = re.compile(r'^\s*#\s*pragma\s+once\s*$')
COMMENTS = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)
MAX_SETS = 16
MIN_USES = 4  # a set must save at least four times its own text (making one costs a few reads of it)


class ProjectIncludes:
    """The includes of the project's files: which are project files (found
    beside the file or below the tree's own include folders) and which are
    system headers (everything else, by their spelling)."""

    def __init__(self, folders):
        self.folders = folders
        self.direct = {}
        self.closures = {}

    def resolve(self, path, kind, name):
        places = ([os.path.dirname(path)] if kind == '"' else []) + self.folders
        for folder in places:
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def includes(self, path):
        """(project files, system spellings, plain) of one file."""
        if path not in self.direct:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = COMMENTS.sub(lambda m: "\n" * m.group(0).count("\n"), f.read())
            project, system, plain, code = [], [], True, False
            for line in text.split("\n"):
                if not line.strip() or PRAGMA_ONCE.match(line):
                    continue
                m = INCLUDE.match(line)
                if m:
                    plain = plain and not code
                    found = self.resolve(path, m.group(1), m.group(2))
                    if found:
                        project.append(found)
                    else:
                        system.append(m.group(1) + m.group(2) + (">" if m.group(1) == "<" else '"'))
                elif CONDITIONAL.match(line):
                    code = True  # an include after it is one after code
                elif DIRECTIVE.match(line):
                    plain = False
                else:
                    code = True
            self.direct[path] = (project, system, plain)
        return self.direct[path]

    def closure(self, path):
        """(the headers the file includes, directly or through its project
        headers: system ones by their spelling, project ones by their path
        in quotes; whether all of them are plain)."""
        if path not in self.closures:
            seen, spellings, plain, todo = set(), set(), True, [path]
            while todo:
                current = todo.pop()
                if current in seen:
                    continue
                seen.add(current)
                project, system, own_plain = self.includes(current)
                plain = plain and own_plain
                spellings.update(system)
                spellings.update(f'"{header}"' for header in project)
                todo.extend(project)
            self.closures[path] = (frozenset(spellings), plain)
        return self.closures[path]


# Project code costs the compiler about this many times more a byte than the
# system headers' (coroutines and templates against declarations).
PROJECT_TEXT = 20
_system_files = {}


class HeaderWeights:
    """How much compiling a set of headers costs, as bytes of system header
    text: the files the compiler reads for each system spelling (its
    dependency list, taken once), a project header by its own size, weighed
    by PROJECT_TEXT. A measure to choose the sets by; it decides nothing
    about what a file sees."""

    def __init__(self, flags):
        # The project's own definitions and folders do not change which files a
        # system spelling reads: without them, targets share the look-ups.
        self.flags = [arg for arg in flags if not arg.startswith("-D")]
        self.folders = tuple(arg for arg in flags if arg.startswith("-isystem") or arg.startswith("/"))
        self.sizes = {}

    def size(self, path):
        if path not in self.sizes:
            self.sizes[path] = os.path.getsize(path) if os.path.isfile(path) else 0
        return self.sizes[path]

    def files_of(self, spelling):
        key = (self.folders, spelling)
        if key not in _system_files:
            done = subprocess.run(self.flags + ["-w", "-x", "c++", "-M", "-"], input=f"#include {spelling}\n",
                                  capture_output=True, text=True)
            files = done.stdout.replace("\\\n", " ").split()[1:] if done.returncode == 0 else []
            _system_files[key] = frozenset(f for f in files if f != "-")
        return _system_files[key]

    def value(self, spellings):
        files, project = set(), 0
        for spelling in spellings:
            if spelling.startswith('"/'):
                project += self.size(spelling[1:-1])
            else:
                files |= self.files_of(spelling)
        return sum(self.size(f) for f in files) + PROJECT_TEXT * project


def choose_sets(allowed, weights):
    """Up to MAX_SETS sets of headers, each a subset of some files' allowed
    sets, chosen greedily by the header text they save."""
    values = {}

    def value(spellings):
        if spellings not in values:
            values[spellings] = weights.value(spellings)
        return values[spellings]

    # The candidates: each file's own set, and the chain of the spellings most
    # files share.
    candidates = {a for a in allowed if a}
    chain, rest = frozenset(), list(allowed)
    while len(rest) >= MIN_USES:
        counts = {}
        for a in rest:
            for s in a - chain:
                counts[s] = counts.get(s, 0) + 1
        if not counts:
            break
        spelling = max(sorted(counts), key=lambda s: counts[s])
        chain = chain | {spelling}
        rest = [a for a in rest if spelling in a]
        candidates.add(chain)
    best = [0] * len(allowed)
    chosen = []
    while len(chosen) < MAX_SETS:
        pick, gain = None, 0
        for candidate in sorted(candidates, key=sorted):
            v = value(candidate)
            g = sum(v - b for a, b in zip(allowed, best) if v > b and candidate <= a)
            if g > gain:
                pick, gain = candidate, g
        if pick is None or gain < MIN_USES * value(pick):
            break
        chosen.append(pick)
        candidates.discard(pick)
        best = [max(b, value(pick)) if pick <= a else b for a, b in zip(allowed, best)]
    return sorted(chosen, key=value, reverse=True)


class SharedSet:
    """One precompiled set: its header (the includes, in front of the
    compiler's .gch beside it), how to make it, and what making it cost."""

    def __init__(self, target, spellings, value, header, command):
        self.target, self.spellings, self.value = target, spellings, value
        self.header, self.command = header, command
        self.made = False
        self.cpu = 0.0


def write_set(flags, spellings, header):
    """The set's header file, and the command that precompiles it."""
    with open(header, "w", encoding="utf-8") as f:
        # The system headers first; each project header includes what it uses.
        f.write("".join(f"#include {s}\n" for s in sorted(spellings, key=lambda s: (s.startswith('"/'), s))))
    return flags + ["-w", "-x", "c++-header", header, "-o", header + ".gch"]


def assign(jobs, flags, folders, folder):
    """Chooses the sets of each target and gives each job the one that saves
    it the most and hides nothing from it. Returns the jobs and the sets (not
    made yet)."""
    includes = ProjectIncludes(folders)

    def allowed(job):
        # A set goes in front of every file of the job: it must hide nothing
        # from any of them.
        common = None
        for path in job.paths:
            spellings, plain = includes.closure(path)
            common = (spellings if plain else frozenset()) if common is None else common & spellings
            if not plain:
                common = frozenset()
        return common or frozenset()

    sets = []
    for target in sorted({job.target for job in jobs}):
        own = [job for job in jobs if job.target == target]
        weights = HeaderWeights(flags[target])
        for number, spellings in enumerate(choose_sets([allowed(job) for job in own], weights)):
            header = os.path.join(folder, f"{target}-{number}.h")
            sets.append(SharedSet(target, spellings, weights.value(spellings), header,
                                  write_set(flags[target], spellings, header)))

    def best_for(job):
        fitting = [made for made in sets if made.target == job.target and made.spellings <= allowed(job)]
        return max(fitting, key=lambda made: (made.value, made.header), default=None)

    for job in jobs:
        job.shared = best_for(job)
    return jobs, [made for made in sets if any(job.shared is made for job in jobs)]


def run(jobs, sets, pool, compile_job):
    """Compiles the jobs in the pool: those without a set first, then the
    sets one after another, each made while the files of the one before it
    compile and deleted once its own files are done (a set takes about a
    hundred megabytes). A set that cannot be made leaves its files to read
    their headers as text. Returns the results of compile_job."""
    results = [pool.submit(compile_job, job) for job in jobs if job.shared is None]

    def make(made):
        compiler = subprocess.Popen(made.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(compiler.pid, 0)
        compiler.returncode = os.waitstatus_to_exitcode(status)
        made.made = compiler.returncode == 0
        made.cpu = usage.ru_utime + usage.ru_stime
        return made

    making = pool.submit(make, sets[0]) if sets else None
    for number, made in enumerate(sets):
        making.result()
        making = pool.submit(make, sets[number + 1]) if number + 1 < len(sets) else None
        own = [pool.submit(compile_job, job) for job in jobs if job.shared is made]
        concurrent.futures.wait(own)
        results += own
        if os.path.exists(made.header + ".gch"):
            os.remove(made.header + ".gch")
    return [future.result() for future in results]
