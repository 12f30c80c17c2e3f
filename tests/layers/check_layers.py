#!/usr/bin/env python3
"""check_layers.py

The layering rules, read from CMake's own dependency graph: the sources are
configured into a scratch folder with --graphviz, and every link edge (public,
private and interface) is followed to what it reaches.

  - a dialog target (a name ending in "_ui") reaches no main window library;
  - a core target reaches no Qt6::Widgets;
  - an output target reaches no import library (referenced projects come in
    through the interface start-up fills);
  - no library reaches the start-up wiring, which only the program links;
  - no library outside the translation subsystem, the main window and the
    start-up reaches a translation library.

And from the sources themselves: an include names a header of a layer above
its own only where the rules below allow it. The main window (src/mainwindow/)
and the translation subsystem (src/translation/) sit above the core that
compiles, edits and stores pages; what the core needs of them is handed in
through hooks the window or start-up (src/main/) fills.

Exit code 0 when every rule holds; otherwise each broken rule is printed with
the chain of targets that breaks it.
"""
import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

CORE_TARGETS = [
    "platform_sys", "platform_seam", "platform_spell", "platform_db", "platform_zip", "platform_chm", "platform_metafile",
    "platform_richview", "platform_vt_model", "app", "store", "pages", "compile", "pdf",
    "output_htmlhelp", "output_document", "output_winhelp", "import", "settings", "structure", "mainwindow_core", "editing", "pageprops",
    "pagetools",
    "output_pocketpc",
    "formatdialogs",
    "formatting",
    "projecttools",
    "translation_store",
    "translation_exchange",
    "import_winhelp",
    "output_website",
    "translation_pages",
    "translation_lists",
    "translation_views",
    "platform_net",
    "translation_mt",
]
MAIN_WINDOW_TARGETS = {"mainwindow", "mainwindow_core"}
TRANSLATION_TARGET_PREFIX = "translation_"

# (folder of the included header, folders whose files may include it)
INCLUDE_RULES = [
    ("mainwindow/", ("mainwindow/", "main/")),
    ("translation/", ("translation/", "mainwindow/", "main/")),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
WIRING_TARGETS = {"main_wiring"}
PROGRAM_TARGETS = {"zeruzi", "zeruzi-demo-package"}


def read_graph(dot_text):
    """Target name -> set of names it links directly."""
    labels = {}
    for node, label in re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', dot_text):
        labels[node] = label
    edges = {name: set() for name in labels.values()}
    for source, target in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', dot_text):
        edges[labels[source]].add(labels[target])
    return edges


def path_to(edges, start, goals):
    """The shortest chain of targets from start to one of goals, or None."""
    seen = {start: None}
    queue = [start]
    while queue:
        current = queue.pop(0)
        if current in goals and current != start:
            chain = [current]
            while seen[chain[-1]] is not None:
                chain.append(seen[chain[-1]])
            return list(reversed(chain))
        for nxt in sorted(edges.get(current, ())):
            if nxt not in seen:
                seen[nxt] = current
                queue.append(nxt)
    return None


def check(edges):
    faults = []
    missing = [t for t in CORE_TARGETS if t not in edges]
    if missing:
        faults.append("core targets not in the graph (renamed? update this check): " + ", ".join(missing))
    # The programs sit on top of everything: zeruzi, and the demo package
    # builder, which makes the demo's translation through the translation routines.
    libraries = [t for t in edges if "::" not in t and t not in PROGRAM_TARGETS and not t.endswith("_tests")]
    for target in sorted(t for t in libraries if t.endswith("_ui")):
        chain = path_to(edges, target, MAIN_WINDOW_TARGETS)
        if chain:
            faults.append("dialog target reaches the main window: " + " -> ".join(chain))
    for target in CORE_TARGETS:
        if target in edges:
            chain = path_to(edges, target, {"Qt6::Widgets"})
            if chain:
                faults.append("core target reaches Qt6::Widgets: " + " -> ".join(chain))
    for target in sorted(t for t in libraries if t.startswith("output_")):
        chain = path_to(edges, target, {"import", "import_ui"})
        if chain:
            faults.append("output reaches the import library: " + " -> ".join(chain))
    # The window reaches the outputs through the compile registry that start-up fills.
    for target in sorted(MAIN_WINDOW_TARGETS):
        chain = path_to(edges, target, {t for t in libraries if t.startswith("output_")})
        if chain:
            faults.append("main window names an output library: " + " -> ".join(chain))
    for target in sorted(libraries):
        if target in WIRING_TARGETS:
            continue
        chain = path_to(edges, target, WIRING_TARGETS)
        if chain:
            faults.append("library reaches the start-up wiring: " + " -> ".join(chain))
    for target in sorted(libraries):
        if target.startswith(TRANSLATION_TARGET_PREFIX) or target in MAIN_WINDOW_TARGETS or target in WIRING_TARGETS:
            continue
        chain = path_to(edges, target, {t for t in libraries if t.startswith(TRANSLATION_TARGET_PREFIX)})
        if chain:
            faults.append("library reaches the translation subsystem: " + " -> ".join(chain))
    return faults


def check_includes(source_root):
    """Includes in src/ that point up past the rules of INCLUDE_RULES."""
    faults = []
    src = Path(source_root) / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        folder = path.relative_to(src).as_posix()
        for header in INCLUDE.findall(path.read_text(errors="replace")):
            for above, allowed in INCLUDE_RULES:
                if header.startswith(above) and not folder.startswith(allowed):
                    faults.append(f"include points up: src/{folder} includes {header}")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--generator", default="Ninja")
    parser.add_argument("--dot", help="read this graphviz file instead of configuring")
    parser.add_argument("--includes-only", action="store_true", help="check only the includes of the sources")
    args = parser.parse_args()
    include_faults = check_includes(args.source)
    if args.includes_only:
        for fault in include_faults:
            print(fault)
        print(f"{len(include_faults)} include faults")
        return 1 if include_faults else 0
    if args.dot:
        dot_text = Path(args.dot).read_text()
    else:
        with tempfile.TemporaryDirectory() as scratch:
            dot = Path(scratch) / "deps.dot"
            run = subprocess.run(
                [args.cmake, "-S", args.source, "-B", str(Path(scratch) / "build"), "-G", args.generator,
                 "-DZERUZI_BUILD_TESTS=OFF", "--graphviz=" + str(dot)],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode != 0 or not dot.exists():
                print(run.stdout)
                print("configuring for the dependency graph failed")
                return 2
            dot_text = dot.read_text()
    edges = read_graph(dot_text)
    faults = check(edges) + include_faults
    for fault in faults:
        print(fault)
    print(f"{len(edges)} targets checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
