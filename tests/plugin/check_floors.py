"""The plug-in's libraries form floors: each links only libraries below it.

Configures the source tree afresh with `cmake --graphviz` and fails when the
link graph among the plug-in's libraries has a cycle, or when a library links
the shell, which is the roof.
"""
import re
import subprocess
import sys
import tempfile
import os


def main(source_dir):
    with tempfile.TemporaryDirectory() as tmp:
        dot = os.path.join(tmp, "graph", "layonix.dot")
        os.makedirs(os.path.dirname(dot))
        subprocess.run(["cmake", "-S", source_dir, "-B", os.path.join(tmp, "build"), "-G", "Ninja",
                        "-DLAYONIX_BENCH=OFF", "--graphviz=" + dot],
                       check=True, stdout=subprocess.DEVNULL)
        text = open(dot, encoding="utf-8").read()

    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    edges = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(names[a], set()).add(names[b])
    plugin = {n for n in names.values() if n.startswith("plugin_")}
    if "plugin_base" not in plugin:
        print("no plugin_base in the link graph")
        return 1

    failures = []
    for lib in sorted(plugin):
        if lib != "plugin_shell" and "plugin_shell" in edges.get(lib, ()):
            failures.append(lib + " links the shell")

    # Depth-first search for a cycle among the plug-in's libraries.
    state = {}

    def visit(lib, path):
        state[lib] = "open"
        for dep in sorted(edges.get(lib, ())):
            if dep not in plugin:
                continue
            if state.get(dep) == "open":
                failures.append("cycle: " + " -> ".join(path[path.index(dep):] + [dep]))
            elif dep not in state:
                visit(dep, path + [dep])
        state[lib] = "done"

    for lib in sorted(plugin):
        if lib not in state:
            visit(lib, [lib])

    for f in failures:
        print(f)
    print("%d plug-in libraries checked" % len(plugin))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
