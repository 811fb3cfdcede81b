#!/usr/bin/python3
"""Builds the Windows installer from a folder laid out as the zip's folder
(zelvor.exe, guide-uk.html, guide-en.html, pictures/, LICENSE), with wixl,
from packaging/windows/zelvor.wxs.

    make_msi.py --version VERSION --icon ICO --epoch SECONDS FOLDER OUT.msi

The same inputs give the same bytes: the product code is derived from the
version, every file gets the time SECONDS (the cabinet keeps the files'
times), and the summary information, where wixl writes the time of the
build and a random package code, gets SECONDS as its times and a package
code derived from the installer's own bytes. Needs Debian's python3-olefile
(run by /usr/bin/python3).
"""
import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path

import olefile

TEMPLATE = Path(__file__).resolve().parent / "zelvor.wxs"
SUMMARY = "\x05SummaryInformation"
PID_REVISION = 9  # the package code, "{XXXXXXXX-...}"
PID_TIMES = (11, 12, 13)  # last printed, created, last saved
VT_LPSTR, VT_FILETIME = 30, 64
FILETIME_EPOCH = 11644473600  # seconds from 1601-01-01 to 1970-01-01
NO_PACKAGE_CODE = "{00000000-0000-0000-0000-000000000000}"


def upgrade_code():
    """The installer's UpgradeCode, which zelvor.wxs holds for every version."""
    return uuid.UUID(re.search(r'UpgradeCode="([0-9A-F-]+)"', TEMPLATE.read_text())[1])


def product_code(version):
    """The product code of |version|: the same for each build of it, another
    for each other version."""
    return str(uuid.uuid5(upgrade_code(), "Zelvor " + version)).upper()


def picture_elements(folder):
    lines = []
    for index, picture in enumerate(sorted((folder / "pictures").iterdir())):
        if not re.fullmatch(r"[A-Za-z0-9._-]+", picture.name):
            raise ValueError(f"a picture's name an installer cannot hold: {picture.name!r}")
        lines.append(f'                <File Id="picture{index}" Name="{picture.name}" '
                     f'Source="files/pictures/{picture.name}"/>')
    return "\n".join(lines)


def write_source(folder, version, work):
    """zelvor.wxs filled in, in |work|, beside a copy of |folder| (files/)."""
    text = TEMPLATE.read_text(encoding="utf-8")
    text = (text.replace("@VERSION@", version).replace("@PRODUCT_CODE@", product_code(version))
            .replace("@PICTURES@", picture_elements(folder)))
    left = re.findall(r"@[A-Z_]+@", text)
    if left:
        raise ValueError(f"zelvor.wxs: not filled in: {left}")
    if not text.isascii():  # wixl drops what is not ASCII from the tables
        raise ValueError("zelvor.wxs: a text that is not ASCII")
    source = work / "zelvor.wxs"
    source.write_text(text, encoding="utf-8")
    return source


def properties(stream):
    """{pid: (offset of the value's type, type)} of the summary stream's one section."""
    section = struct.unpack_from("<I", stream, 28 + 16)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    found = {}
    for index in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * index)
        found[pid] = (section + offset, struct.unpack_from("<I", stream, section + offset)[0])
    return found


def pin_summary(msi, epoch, package_code):
    """Sets the summary information's times to |epoch| and its package code."""
    with olefile.OleFileIO(str(msi), write_mode=True) as storage:
        stream = bytearray(storage.openstream(SUMMARY).read())
        found = properties(stream)
        filetime = (epoch + FILETIME_EPOCH) * 10_000_000
        for pid in PID_TIMES:
            if pid in found:
                at, kind = found[pid]
                assert kind == VT_FILETIME, f"summary property {pid} is of type {kind}"
                struct.pack_into("<Q", stream, at + 4, filetime)
        at, kind = found[PID_REVISION]
        length = struct.unpack_from("<I", stream, at + 4)[0]
        code = package_code.encode("ascii") + b"\0"
        assert kind == VT_LPSTR and length == len(code), "the package code is not a GUID"
        stream[at + 8:at + 8 + length] = code
        storage.write_stream(SUMMARY, bytes(stream))


def build(folder, version, icon, epoch, out):
    with tempfile.TemporaryDirectory() as place:
        work = Path(place)
        shutil.copytree(folder, work / "files")
        shutil.copyfile(icon, work / "zelvor.ico")
        for path in work.rglob("*"):
            os.utime(path, (epoch, epoch), follow_symlinks=False)
        source = write_source(work / "files", version, work)
        built = subprocess.run(["wixl", "--arch", "x64", "-o", str(work / "zelvor.msi"),
                                str(source)], cwd=work, capture_output=True, text=True,
                               env=dict(os.environ, TZ="UTC"))  # the cabinet's local times
        # wixl goes on past what it does not know (an attribute, a file); here
        # any word from it is a fault.
        if built.returncode != 0 or built.stderr.strip() or built.stdout.strip():
            raise RuntimeError(f"wixl failed ({built.returncode}): {built.stdout}{built.stderr}")
        msi = work / "zelvor.msi"
        pin_summary(msi, epoch, NO_PACKAGE_CODE)
        digest = hashlib.sha256(msi.read_bytes()).hexdigest()
        pin_summary(msi, epoch, "{" + str(uuid.uuid5(upgrade_code(), digest)).upper() + "}")
        shutil.copyfile(msi, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--version", required=True, help="the product version, as VERSION holds it")
    parser.add_argument("--icon", required=True, type=Path, help="the icon of the programs list")
    parser.add_argument("--epoch", required=True, type=int, help="the time of every stamp")
    parser.add_argument("folder", type=Path)
    parser.add_argument("out", type=Path)
    options = parser.parse_args()
    if not re.fullmatch(r"\d{1,3}\.\d{1,3}(\.\d{1,5})?", options.version):
        sys.exit(f"an installer's version is two or three numbers: {options.version!r}")
    build(options.folder, options.version, options.icon, options.epoch, options.out)


if __name__ == "__main__":
    main()
