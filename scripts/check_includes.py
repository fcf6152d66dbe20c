#!/usr/bin/env python3
"""Compiles every source and header of the tree on its own, syntax only, and names each that does
not include what it uses. Usage: check_includes.py BUILD_DIR [-j JOBS] [FILE ...]
(FILE: only these).

BUILD_DIR is a build configured with the batches and precompiled headers off (check_includes.sh
makes one), so its compile commands show each source alone. A header is compiled alone unless a
source includes it before anything else, which already shows it whole. A file no target compiles
(the fuzz targets) takes the flags of the nearest one that is compiled. moc's output, which a
source with signals or slots of its own includes, is generated code: an empty file stands in for
it, so no build step has to run first."""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXT = (".cpp",)
HEADER_EXT = (".h",)
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
MOC_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:moc_)?[^>"/]+\.(?:moc|cpp))[>"]', re.M)


def tree_files():
    """Sources and headers of the tree, leaving out build folders (any with a CMakeCache.txt)."""
    sources, headers = [], []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name.endswith(SOURCE_EXT):
                sources.append(path)
            elif name.endswith(HEADER_EXT):
                headers.append(path)
    return sources, headers


def flags_of(entry):
    """The compile command of an entry without its output, its input and its compile step."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = arg != "-c"
        elif arg in ("-MD", "-MMD") or arg == entry["file"]:
            pass
        else:
            out.append(arg)
    return out


def resolve(path, m):
    """The tree's file an include names, or None (a system header)."""
    for base in ([os.path.dirname(path)] if m.group(1) == '"' else []) + [ROOT]:
        candidate = os.path.realpath(os.path.join(base, m.group(2)))
        if os.path.isfile(candidate):
            return candidate
    return None


def includes(path):
    """The tree's files a file includes, and the one it includes before any other code or None."""
    found, first, code, in_comment = [], None, False, False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            text = line.strip()
            if in_comment:
                if "*/" not in text:
                    continue
                text = text.split("*/", 1)[1].strip()
                in_comment = False
            if not text or text.startswith("//"):
                continue
            if text.startswith("/*"):
                in_comment = "*/" not in text
                continue
            m = INCLUDE.match(text)
            if m:
                file = resolve(path, m)
                if file:
                    found.append(file)
                if not code and not found[:-1] and file:
                    first = file
            code = True
    return found, first


def nearest(path, by_folder, richest, includers=()):
    """Flags of a compiled source that includes the file, or else of one in the file's folder, or
    else in the nearest folder above it, or else those that reach the most headers."""
    if includers:
        return includers[0]
    folder = os.path.dirname(path)
    stem = os.path.splitext(os.path.basename(path))[0]
    while folder.startswith(ROOT):
        entries = by_folder.get(folder)
        if entries:
            for entry in entries:
                if os.path.splitext(os.path.basename(entry[0]))[0] == stem:
                    return entry
            return entries[0]
        folder = os.path.dirname(folder)
    return richest


def run(job):
    name, args, directory, stdin = job
    done = subprocess.run(args, cwd=directory, input=stdin, capture_output=True, text=True)
    return name, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    parser.add_argument("only", nargs="*")
    opts = parser.parse_intermixed_args()

    with open(os.path.join(opts.build, "compile_commands.json")) as f:
        database = json.load(f)
    by_file, by_folder = {}, {}
    for entry in database:
        file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not file.startswith(ROOT + os.sep):
            continue  # generated code, such as moc's
        if "/Unity/unity_" in file or "cmake_pch" in file:
            sys.exit(f"{opts.build} compiles in batches or with precompiled headers; configure it "
                     "with -DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON")
        item = (file, flags_of(entry), entry["directory"])
        by_file[file] = item
        by_folder.setdefault(os.path.dirname(file), []).append(item)

    richest = max(by_file.values(), key=lambda item: sum(a.startswith("-I") or a == "-isystem"
                                                         for a in item[1]))
    sources, headers = tree_files()
    stand_ins = os.path.join(os.path.abspath(opts.build), "moc-stand-ins")
    os.makedirs(stand_ins, exist_ok=True)
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            for name in MOC_INCLUDE.findall(f.read()):
                if name.endswith(".moc") or name.startswith("moc_"):
                    open(os.path.join(stand_ins, name), "w").close()
    includers, first_of = {}, {}
    for source in sources:
        found, first_of[source] = includes(source)
        for file in found:
            if source in by_file:
                includers.setdefault(file, []).append(by_file[source])
    if opts.only:
        only = {os.path.realpath(path) for path in opts.only}
        sources = [path for path in sources if path in only]
        headers = [path for path in headers if path in only]
    jobs = []
    shown_whole = {first_of[source] for source in sources if first_of[source]}
    for source in sources:
        item = by_file.get(source) or nearest(source, by_folder, richest)
        _, flags, directory = item
        jobs.append((source, flags + ["-idirafter", stand_ins, "-fsyntax-only", source], directory,
                     None))
    alone = [h for h in headers if os.path.realpath(h) not in shown_whole]
    for header in alone:
        item = nearest(header, by_folder, richest, includers.get(os.path.realpath(header), ()))
        _, flags, directory = item
        # From standard input, so the compiler does not take the header for a main file.
        jobs.append((header, flags + ["-fsyntax-only", "-x", "c++", "-"], directory,
                     f'#include "{header}"\n'))

    failed = []
    with ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for name, code, errors in pool.map(run, jobs):
            if code != 0:
                failed.append(name)
                print(f"--- {os.path.relpath(name, ROOT)}")
                print("\n".join([l for l in errors.splitlines() if "error:" in l][:10]))
    print(f"{len(sources)} sources and {len(headers)} headers ({len(alone)} compiled alone, the "
          f"others first in a source) checked; {len(failed)} do not include what they use"
          if failed else
          f"{len(sources)} sources and {len(headers)} headers ({len(alone)} compiled alone, the "
          f"others first in a source) include what they use")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
