#!/usr/bin/env python3
"""Reads an uncompressed SWF file apart from the writer and prints its
header as "key value" lines: version, length, width and height in pixels
(twips / 20), frame rate, frame count, and the ShowFrame tags counted while
walking the tags to the End tag. Exits 1 for a file it cannot read whole."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    if len(data) < 8 or data[:3] != b"FWS":
        print("not an uncompressed SWF file")
        return 1
    version = data[3]
    length = struct.unpack_from("<I", data, 4)[0]
    if length != len(data):
        print("length %d, file %d bytes" % (length, len(data)))
        return 1
    bits = "".join(format(b, "08b") for b in data[8:8 + 17])
    nbits = int(bits[:5], 2)
    values = []
    for i in range(4):
        field = bits[5 + i * nbits:5 + (i + 1) * nbits]
        v = int(field, 2)
        if field[0] == "1":
            v -= 1 << nbits
        values.append(v)
    at = 8 + (5 + 4 * nbits + 7) // 8
    rate = struct.unpack_from("<H", data, at)[0] / 256.0
    count = struct.unpack_from("<H", data, at + 2)[0]
    at += 4
    shown = 0
    ended = False
    while at + 2 <= len(data):
        head = struct.unpack_from("<H", data, at)[0]
        code, size = head >> 6, head & 0x3F
        at += 2
        if size == 0x3F:
            size = struct.unpack_from("<I", data, at)[0]
            at += 4
        at += size
        if code == 1:
            shown += 1
        if code == 0:
            ended = at == len(data)
            break
    if not ended:
        print("no End tag at the end")
        return 1
    print("version %d" % version)
    print("width %g" % ((values[1] - values[0]) / 20.0))
    print("height %g" % ((values[3] - values[2]) / 20.0))
    print("rate %g" % rate)
    print("frames %d" % count)
    print("shown %d" % shown)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
