"""Reads XML text from stdin with lxml and prints its elements as JSON: a list
of [tag, [[name, value], ...], inner] in document order, where inner is the
serialised content of the element's children. Exit 1 with the parser's
message when the text is not well-formed."""
import json
import sys

from lxml import etree


def main():
    data = sys.stdin.buffer.read()
    parser = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False)
    try:
        root = etree.fromstring(data, parser)
    except etree.XMLSyntaxError as e:
        print(str(e))
        return 1
    out = []
    for el in root.iter():
        inner = "".join(etree.tostring(c, encoding="unicode", with_tail=True) for c in el)
        out.append([el.tag, [[k, v] for k, v in el.attrib.items()], inner])
    json.dump(out, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
