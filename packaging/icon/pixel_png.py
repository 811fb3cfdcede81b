#!/usr/bin/env python3
"""pixel_png.py GRID OUT: the PNG of a hand-drawn pixel grid.

A grid file holds the palette, one line per colour ("K #4a5a70"; "." is
always transparent), a blank line, then the picture: one line per row, one
character per pixel. The small sizes of the icon are drawn this way, pixel by
pixel, so that they stay sharp where a scaled-down drawing turns to mush.
The same grid gives the same bytes: no time or text chunk is written.
"""
import struct
import sys
import zlib
from pathlib import Path


def read_grid(path):
    """The rows of the grid at |path| as lists of RGBA tuples."""
    palette_part, picture_part = Path(path).read_text(encoding="ascii").split("\n\n", 1)
    palette = {".": (0, 0, 0, 0)}
    for line in palette_part.splitlines():
        if line.startswith("#"):
            continue
        key, colour = line.split()
        palette[key] = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    rows = [line for line in picture_part.splitlines() if line]
    width = len(rows[0])
    if len(rows) != width or any(len(row) != width for row in rows):
        raise ValueError(f"{path}: the picture is not square")
    return [[palette[key] for key in row] for row in rows]


def png_bytes(rows):
    """An 8-bit RGBA PNG of |rows|."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    Path(sys.argv[2]).write_bytes(png_bytes(read_grid(sys.argv[1])))
