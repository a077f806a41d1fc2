#!/usr/bin/env python3
"""fuzz/coverage.py BUILD_DIR: replays every target's corpus (fuzz/corpus/TARGET) with clang's
source-based coverage and prints two tables: per target, the share of the lines of its reader's
own files (READS in fuzz/CMakeLists.txt) that the corpus reaches, whole and for the reading code
alone (the functions NOT_READING names left out); then the functions of the reading code with
lines the corpus does not reach. BUILD_DIR is a build with -fprofile-instr-generate
-fcoverage-mapping (./run fuzz --coverage makes it)."""
import os
import re
import subprocess
import sys

build = os.path.abspath(sys.argv[1])
top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
profiles = os.path.join(build, "coverage")
os.makedirs(profiles, exist_ok=True)


def functions(binary, profdata, sources):
    """(file, mangled name, lines, missed lines) of every function in the sources."""
    out = subprocess.run(["llvm-cov-14", "report", "-show-functions", binary, "-instr-profile=" + profdata] + sources,
                         capture_output=True, text=True, check=True).stdout
    rows, current = [], None
    for line in out.splitlines():
        m = re.match(r"File '(.*)':", line)
        if m:
            current = os.path.relpath(m.group(1), top)
            continue
        f = line.split()
        if current and len(f) >= 7 and not f[0].startswith(("Name", "-", "TOTAL")) and f[1].isdigit():
            rows.append((current, f[0].split(":")[-1], int(f[4]), int(f[5])))
    return rows


def demangled(name):
    r = subprocess.run(["c++filt", name], capture_output=True, text=True)
    if r.returncode != 0:
        return name
    text = r.stdout.strip().replace("(anonymous namespace)", "{anonymous}")
    return re.sub(r"\(.*", "", text) if not text.startswith("int ") else re.sub(r"\(.*", "", text[4:])


def share(rows):
    lines = sum(r[2] for r in rows)
    return lines, (100.0 * (lines - sum(r[3] for r in rows)) / lines if lines else 0.0)


summary = ["| target | reader's files | lines | reached | reading code | reached |", "|---|---|---:|---:|---:|---:|"]
gaps = []
with open(os.path.join(build, "fuzz_readers.txt")) as listing:
    for entry in listing:
        entry = entry.rstrip("\n")
        if not entry:
            continue
        target, reads, not_reading = (entry.split("\t") + ["", ""])[:3]
        if not reads.strip():
            print(f"{target}: no reader files listed (READS), left out", file=sys.stderr)
            continue
        binary = os.path.join(build, "bin", "fuzz_replay_" + target)
        raw = os.path.join(profiles, target + ".profraw")
        profdata = os.path.join(profiles, target + ".profdata")
        env = dict(os.environ, LLVM_PROFILE_FILE=raw, ASAN_OPTIONS="detect_leaks=0")
        if subprocess.run([binary, os.path.join(top, "fuzz", "corpus", target)], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            print(f"{target}: the replay failed", file=sys.stderr)
        subprocess.run(["llvm-profdata-14", "merge", "-sparse", raw, "-o", profdata], check=True)
        rows = functions(binary, profdata, [os.path.join(top, f) for f in reads.split()])
        reading = [r for r in rows if not (not_reading and re.search(not_reading, r[1]))]
        all_lines, all_share = share(rows)
        read_lines, read_share = share(reading)
        files = ", ".join(f"`{f}`" for f in reads.split())
        summary.append(f"| `{target}` | {files} | {all_lines} | {all_share:.1f} % | {read_lines} | {read_share:.1f} % |")
        for file, name, lines, missed in reading:
            if missed:
                gaps.append(f"| `{target}` | `{file}` | `{demangled(name)}` | {missed} of {lines} |")

print("\n".join(summary))
print()
print("| target | file | reading function | lines not reached |")
print("|---|---|---|---:|")
print("\n".join(gaps))
