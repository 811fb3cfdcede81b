"""Checks the pictures that go into the release: each is a PNG that carries
no time and no text chunk, so the same picture gives the same bytes.

usage: check_pictures.py FOLDER
Prints each fault and exits with 1 when there is any, or when the folder
holds no picture."""
import struct
import sys
from pathlib import Path

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
VARYING_CHUNKS = {b"tIME", b"tEXt", b"zTXt", b"iTXt"}


def chunk_types(data):
    at = len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind
        at += 12 + length


def faults_of(path):
    data = path.read_bytes()
    if not data.startswith(PNG_SIGNATURE):
        return [f"{path.name}: not a PNG"]
    found = sorted({k.decode("latin-1") for k in chunk_types(data) if k in VARYING_CHUNKS})
    return [f"{path.name}: carries {', '.join(found)}"] if found else []


def main():
    pictures = sorted(Path(sys.argv[1]).iterdir())
    faults = [f for p in pictures for f in faults_of(p)] or ([] if pictures else ["no pictures"])
    print("\n".join(faults) or f"{len(pictures)} pictures, none with a time or text chunk")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
