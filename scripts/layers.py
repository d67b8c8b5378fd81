#!/usr/bin/env python3
"""The project's layers, read from the build's layers.tsv (cmake/LayerMap.cmake).

  layers.py check MAP   every header a target's sources include, named from
                        the project's folder ("db/codedatabase.h"), is a
                        header of that target or of a library it links,
                        directly or through others, and no libraries link
                        each other round in a circle; exits 1 and names each
                        include that breaks this
  layers.py draw MAP    the libraries and the programs, each under the
                        libraries its files include, as Graphviz dot (--dot)
                        or as text, lowest layer first
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


class Target:
    def __init__(self, line):
        name, kind, folder, sources, links, passed = line.rstrip("\n").split("\t")
        self.name = name
        self.is_library = kind == "STATIC_LIBRARY"
        self.folder = Path(folder)
        self.files = set()
        for source in filter(None, sources.split("|")):
            path = Path(source) if Path(source).is_absolute() else self.folder / source
            if path.is_relative_to(ROOT) and path.exists():
                self.files.add(path.resolve())
        self.links = [name for name in links.split("|") if name]
        # What users of a static library link through it; $<LINK_ONLY:x> is
        # linked but not passed on for including.
        self.passed = [name for name in passed.split("|") if name and not name.startswith("$<")]


def read_map(path):
    with open(path, encoding="utf-8") as lines:
        targets = [Target(line) for line in lines if line.strip()]
    return {target.name: target for target in targets}


def reachable(targets, target):
    """The project's targets whose headers the target's sources may include."""
    seen = {target.name}
    waiting = [name for name in target.links if name in targets]
    while waiting:
        name = waiting.pop()
        if name not in seen:
            seen.add(name)
            waiting.extend(link for link in targets[name].passed if link in targets)
    return seen


def owners(targets):
    """For each header, the targets that list it among their sources."""
    owned = {}
    for target in targets.values():
        for path in target.files:
            if path.suffix == ".h":
                owned.setdefault(path, set()).add(target.name)
    return owned


def includes(path):
    """The project's headers that the file includes, each with the file it names from the project's folder."""
    for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        if name.endswith(".moc"):
            continue
        header = (ROOT / name).resolve()
        if header.exists() or (path.parent / name).exists():
            yield name, header


def link_circle(targets):
    """A circle of libraries that link each other, or None."""
    state = {}

    def visit(name, path):
        state[name] = "open"
        for link in targets[name].links:
            if link not in targets:
                continue
            if state.get(link) == "open":
                return path[path.index(link):] + [link]
            if link not in state:
                circle = visit(link, path + [link])
                if circle:
                    return circle
        state[name] = "done"
        return None

    for name in targets:
        if name not in state:
            circle = visit(name, [name])
            if circle:
                return circle
    return None


def include_edges(targets):
    """(target, library it includes from) pairs, and the includes that break the layers."""
    owned = owners(targets)
    edges, faults = set(), []
    for target in targets.values():
        allowed = reachable(targets, target)
        for path in sorted(target.files):
            for name, header in includes(path):
                holders = owned.get(header, set())
                where = f"{path.relative_to(ROOT)} ({target.name}) includes \"{name}\""
                if "/" not in name:
                    faults.append(f"{where}: headers are named from the project's folder")
                elif not holders:
                    faults.append(f"{where}, which no library or program lists")
                elif not holders & allowed:
                    faults.append(f"{where} of {', '.join(sorted(holders))}, which {target.name} does not link")
                else:
                    edges.update((target.name, holder) for holder in holders & allowed if holder != target.name)
    return edges, faults


def check(targets):
    edges, faults = include_edges(targets)
    circle = link_circle(targets)
    if circle:
        faults.append("libraries link each other round in a circle: " + " -> ".join(circle))
    for fault in faults:
        print(fault)
    files = sum(len(target.files) for target in targets.values())
    print(f"{len(targets)} targets, {files} files, {len(edges)} includes across targets, {len(faults)} faults")
    return 1 if faults else 0


def layer_numbers(targets, edges):
    """Each library's layer: one above the highest library it includes from."""
    above = {}
    for user, used in edges:
        above.setdefault(user, set()).add(used)
    numbers = {}

    def number(name):
        if name not in numbers:
            numbers[name] = 0
            numbers[name] = 1 + max((number(used) for used in above.get(name, ())), default=-1)
        return numbers[name]

    for name in targets:
        number(name)
    return numbers, above


def shown(targets):
    """The libraries and the programs that ship; tests and benchmarks are left out of the drawing."""
    def ships(target):
        folder = target.folder.relative_to(ROOT).parts
        return not folder or folder[0] not in ("tests", "bench", "fuzz")

    return {name: target for name, target in targets.items() if ships(target)}


def folder_of(target):
    return str(target.folder.relative_to(ROOT)) or "."


def draw(targets, as_dot):
    edges, _ = include_edges(targets)
    drawn = shown(targets)
    edges = {(user, used) for user, used in edges if user in drawn and used in drawn}
    numbers, above = layer_numbers(drawn, edges)
    order = sorted(drawn, key=lambda name: (numbers[name], name))
    if as_dot:
        print("digraph layers {\n  rankdir=BT;\n  node [shape=box, fontname=sans];")
        for name in order:
            shape = "" if drawn[name].is_library else ", style=bold"
            print(f'  "{name}" [label="{name}\\n{folder_of(drawn[name])}/"{shape}];')
        for user, used in sorted(edges):
            print(f'  "{user}" -> "{used}";')
        print("}")
        return 0
    for layer in range(max(numbers.values()) + 1):
        print(f"layer {layer}")
        for name in (name for name in order if numbers[name] == layer):
            kind = "" if drawn[name].is_library else " (program)"
            used = ", ".join(sorted(above.get(name, ()), key=lambda used: (numbers[used], used)))
            print(f"  {name}{kind}  {folder_of(drawn[name])}/" + (f"  <- {used}" if used else ""))
    return 0


def main(arguments):
    if len(arguments) < 2 or arguments[0] not in ("check", "draw"):
        print(__doc__, file=sys.stderr)
        return 2
    targets = read_map(arguments[1])
    if arguments[0] == "check":
        return check(targets)
    return draw(targets, "--dot" in arguments[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
