#!/usr/bin/env python3
"""Refuses engine includes that go against the engine's layers.

The engine is one folder per module (engine/<module>/), and each module may
include only the modules it names as its dependencies: a header only its
public ones (whoever includes the header needs them too), a source file
public and private ones. The build writes the dependencies it links with
into a layers file, one line per module and kind:

    ui public base core gfx
    ui private audio resources

so what the build links and what this check allows never differ. The check
also refuses include cycles between folders, a cycle in the layers
themselves, folders the layers do not name, and engine code that includes
anything outside engine/ in quotes (game, app, tools, tests).

Every problem is one line "file:line: what", and the exit status is 1 when
there is any. With --stamp, a clean run touches that file (for the build).
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
HEADER_SUFFIXES = {".h", ".hpp"}


def read_layers(path):
    """{module: {"public": set, "private": set}} from the layers file."""
    layers = {}
    problems = []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if len(words) < 2 or words[1] not in ("public", "private"):
            problems.append(f"{path}:{number}: expected '<module> public|private <module>...'")
            continue
        module = layers.setdefault(words[0], {"public": set(), "private": set()})
        module[words[1]].update(words[2:])
    for name, deps in sorted(layers.items()):
        for dep in sorted(deps["public"] | deps["private"]):
            if dep not in layers:
                problems.append(f"{path}: {name} depends on '{dep}', which is not a module")
    return layers, problems


def find_cycle(graph):
    """One cycle of the directed graph {node: set(nodes)} as a list, or None."""
    state = {}  # node -> "open" while on the path, "done" after
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def allowed_text(modules):
    return ", ".join(sorted(modules)) if modules else "(none)"


def check(root, layers):
    """Problems of the engine tree at `root` (the engine/ folder)."""
    problems = []
    edges = {}  # (from, to) -> first "file:line" that makes it
    for folder in sorted(p for p in root.iterdir() if p.is_dir()):
        files = sorted(f for f in folder.rglob("*") if f.suffix in SOURCE_SUFFIXES)
        if not files:
            continue
        module = folder.name
        if module not in layers:
            problems.append(f"engine/{module}/: not a module of the layers; add it with its "
                            f"dependencies to engine/CMakeLists.txt")
            continue
        public = layers[module]["public"]
        private = layers[module]["private"]
        for file in files:
            shown = "engine/" + file.relative_to(root).as_posix()
            is_header = file.suffix in HEADER_SUFFIXES
            lines = file.read_text(errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"{shown}:{number}"
                parts = target.split("/")
                if parts[0] != "engine" or len(parts) < 3:
                    problems.append(f'{where}: includes "{target}", but engine code includes '
                                    f'only engine headers, by their path from the top '
                                    f'("engine/<module>/...")')
                    continue
                used = parts[1]
                if used == module:
                    continue
                edges.setdefault((module, used), where)
                if used not in layers:
                    problems.append(f'{where}: includes "{target}", but "{used}" is not an '
                                    f'engine module')
                elif is_header and used not in public:
                    private_note = (f" ({used} is a private dependency: only sources of "
                                    f"{module} may include it)" if used in private else "")
                    problems.append(f'{where}: includes "{target}", but headers of {module} may '
                                    f'include only: {allowed_text(public)}{private_note}')
                elif used not in public | private:
                    problems.append(f'{where}: includes "{target}", but {module} may include '
                                    f'only: {allowed_text(public | private)}')
    graph = {}
    for (a, b) in edges:
        graph.setdefault(a, set()).add(b)
    cycle = find_cycle(graph)
    if cycle:
        steps = ", ".join(f"{a} -> {b} ({edges[(a, b)]})" for a, b in zip(cycle, cycle[1:]))
        problems.append(f"engine: include cycle between folders {' -> '.join(cycle)}: {steps}")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, type=pathlib.Path, help="the engine/ folder")
    parser.add_argument("--layers", required=True, type=pathlib.Path, help="the layers file")
    parser.add_argument("--stamp", type=pathlib.Path, help="touched after a clean run")
    args = parser.parse_args(argv)

    layers, problems = read_layers(args.layers)
    declared = {name: deps["public"] | deps["private"] for name, deps in layers.items()}
    cycle = find_cycle(declared)
    if cycle:
        problems.append(f"{args.layers}: the layers have a cycle: {' -> '.join(cycle)}")
    problems += check(args.root, layers)
    for problem in problems:
        print(f"engine layers: {problem}", file=sys.stderr)
    if problems:
        return 1
    if args.stamp:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
