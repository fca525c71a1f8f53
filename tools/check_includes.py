#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a file includes a header of one of our libraries that its
target does not link.

Each folder under src/ is one library (src/<folder>/ -> pelmora_<folder>;
utils is pelmora_utils). The link graph comes from CMake's graphviz output,
the sources of every target from CMake's file API, so the check follows the
build files without a map of its own.

Usage: check_includes.py BUILD_DIR
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
EDGE = re.compile(r'^\s*"node\d+" -> "node\d+".*// (\S+) -> (\S+)\s*$')


def library_of(folder):
    return f"pelmora_{folder}"


def link_graph(build):
    with tempfile.TemporaryDirectory() as tmp:
        dot = pathlib.Path(tmp) / "g.dot"
        subprocess.run(["cmake", f"--graphviz={dot}", str(build)], check=True,
                       stdout=subprocess.DEVNULL, cwd=tmp)
        edges = {}
        for line in dot.read_text().splitlines():
            m = EDGE.match(line)
            if m:
                edges.setdefault(m.group(1), set()).add(m.group(2))
    return edges


def closure(edges, target):
    seen, todo = {target}, [target]
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def target_sources(build, source_root):
    query = build / ".cmake/api/v1/query/codemodel-v2"
    query.parent.mkdir(parents=True, exist_ok=True)
    query.touch()
    subprocess.run(["cmake", str(build)], check=True, stdout=subprocess.DEVNULL)
    reply = build / ".cmake/api/v1/reply"
    index = max(reply.glob("index-*.json"))
    codemodel = json.loads((reply / json.loads(index.read_text())["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    result = {}
    for ref in codemodel["configurations"][0]["targets"]:
        target = json.loads((reply / ref["jsonFile"]).read_text())
        for src in target.get("sources", []):
            path = pathlib.Path(src["path"])
            if not path.is_absolute():
                path = source_root / path
            result.setdefault(path.resolve(), set()).add(target["name"])
    return result


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    src = root / "src"
    libraries = {p.name for p in src.iterdir() if p.is_dir()}
    edges = link_graph(build)
    sources = target_sources(build, root)

    # A header belongs to the target(s) of the .cpp beside it, or of itself.
    def owners(path):
        found = set(sources.get(path, ()))
        if path.suffix == ".h":
            found |= sources.get(path.with_suffix(".cpp"), set())
        if not found and path.is_relative_to(src):
            rel = path.relative_to(src)
            if len(rel.parts) > 1:
                found.add(library_of(rel.parts[0]))
        return found

    faults = []
    for path in sorted(set(sources) | {p.resolve() for p in src.rglob("*.h")}):
        if not path.is_relative_to(root) or path.suffix not in (".cpp", ".h") or not path.exists():
            continue
        targets = owners(path)
        if not targets:
            continue
        for inc in INCLUDE.findall(path.read_text(errors="replace")):
            first = inc.split("/")[0]
            if "/" not in inc or first not in libraries:
                continue
            needed = library_of(first)
            for target in targets:
                if needed not in closure(edges, target):
                    faults.append(f"{path.relative_to(root)}: includes {inc} but {target} does not link {needed}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the library graph", file=sys.stderr)
        return 1
    print("includes follow the library graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
