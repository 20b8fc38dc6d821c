#!/usr/bin/env python3
"""Fails when a stand-in header includes a CEF header its CEF 101 counterpart does not.

Usage: check_include_graph.py [include_dir] [graph_file]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"include/([^"]+)"', re.MULTILINE)
# The stand-in's test probe is no CEF header.
NOT_CEF = ("test/",)


def read_graph(path):
    graph = {}
    for line in path.read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            header, _, allowed = line.partition(":")
            graph[header.strip()] = set(allowed.split())
    return graph


def faults(include_dir, graph):
    for path in sorted(include_dir.rglob("*.h")):
        header = path.relative_to(include_dir).as_posix()
        if header.startswith(NOT_CEF):
            continue
        if header not in graph:
            yield f"{header}: not in the include graph"
            continue
        for included in INCLUDE.findall(path.read_text()):
            if included not in graph[header]:
                yield f"{header}: includes {included}, which CEF's does not"


def main(argv):
    include_dir = pathlib.Path(argv[1]) if len(argv) > 1 else ROOT / "engine/include"
    graph_file = (pathlib.Path(argv[2]) if len(argv) > 2
                  else ROOT / "tools/cef_include_graph.txt")
    found = list(faults(include_dir, read_graph(graph_file)))
    for fault in found:
        print(fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
