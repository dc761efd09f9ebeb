#!/usr/bin/env python3
"""Fills in the code page mark of data files made by hand (the shipped samples, test
fixtures): the line <!-- encoding="windows-1252" length="..." crc32="..." --> in the head
gets the file's size and the CRC-32 (zlib's) of its bytes with both numbers as zeros, as
the program writes it. A head with the mark's earlier form, without numbers, gets the
numbered form. Each file is changed in place.

    tools/seal_data_files.py resources/*.cvk resources/*.cva ...
"""
import re
import sys
import zlib

HEAD_WINDOW = 1024 + len(b"<corvessa>")
MARK = re.compile(rb'<!-- encoding="windows-1252"(?: length="[0-9]{10}" crc32="[0-9a-fA-F]{8}")? -->')
PLACEHOLDER = b'<!-- encoding="windows-1252" length="0000000000" crc32="00000000" -->'


def sealed(data):
    """The bytes with their mark's numbers filled in; None when the head holds no mark."""
    end = data[:HEAD_WINDOW].find(b"<corvessa>")
    match = MARK.search(data, 0, end) if end >= 0 else None
    if match is None:
        return None
    data = data[:match.start()] + PLACEHOLDER + data[match.end():]
    numbers = b'length="%010d" crc32="%08x"' % (len(data), zlib.crc32(data))
    return data.replace(b'length="0000000000" crc32="00000000"', numbers, 1)


def main(paths):
    for path in paths:
        with open(path, "rb") as f:
            data = sealed(f.read())
        if data is None:
            sys.exit("%s: no code page mark in the head" % path)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
