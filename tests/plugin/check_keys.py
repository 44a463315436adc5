"""Every string-table key the plug-in names has exactly one text.

Walks the keys ("0x149700k...") that the plug-in's code names (plugin/**/*.cpp,
.h, .def, .inc) and that its resources name (titles, labels, button texts:
any attribute or text in plugin/resources/*.xml other than a string's own key),
and the texts the resources' string tables give. Fails on a key without text,
which the host would show to the user as the raw key, and on a key with two
different texts, of which the host would silently keep one.
"""
import collections
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

KEY = re.compile(r"0x149700k[A-Za-z0-9_]+")
SOURCE_SUFFIXES = {".cpp", ".h", ".def", ".inc"}


def keys_in_code(plugin):
    used = collections.defaultdict(set)
    for path in sorted(plugin.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            for key in KEY.findall(path.read_text(encoding="utf-8", errors="replace")):
                used[key].add(str(path.relative_to(plugin.parent)))
    return used


def read_resources(plugin, used):
    """Adds the keys the resources name to used; answers key -> texts."""
    texts = collections.defaultdict(list)
    for path in sorted((plugin / "resources").glob("*.xml")):
        where = str(path.relative_to(plugin.parent))
        for element in ET.parse(path).getroot().iter():
            if element.tag == "string" and "key" in element.attrib:
                texts[element.attrib["key"]].append("".join(element.itertext()))
                continue
            for value in list(element.attrib.values()) + [element.text or "", element.tail or ""]:
                for key in KEY.findall(value):
                    used[key].add(where)
    return texts


def main(source_dir):
    plugin = pathlib.Path(source_dir) / "plugin"
    used = keys_in_code(plugin)
    texts = read_resources(plugin, used)

    failures = []
    for key in sorted(used):
        if key not in texts:
            failures.append("no text: %s (named in %s)" % (key, ", ".join(sorted(used[key])[:3])))
    for key in sorted(texts):
        if KEY.fullmatch(key) and len(set(texts[key])) > 1:
            failures.append("two texts: %s: %s" % (key, " | ".join(sorted(set(texts[key])))))

    for f in failures:
        print(f)
    print("%d keys named, %d texts; %d failures" % (len(used), len(texts), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
