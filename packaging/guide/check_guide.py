#!/usr/bin/env python3
"""Checks the guides in this folder (guide-uk.html, guide-en.html):

- each is well-formed HTML (xmllint --html reports nothing);
- each stands alone: no script, no style sheet, font, frame or picture from
  elsewhere, every picture from pictures/, and no link out of the page but to
  one of those pictures (a narrow screen opens it at full size);
- each quotes every message of the program exactly: every text literal of the
  source files that show a message box (a version number in a literal stands
  for the guide's @VERSION@);
- each tells how to check the download before opening it: it names
  SHA256SUMS and gives the PowerShell and certutil commands for the Windows
  installer and archive, named as release.sh names them, the PowerShell one
  printing the bare checksum (a narrow window cuts the column of
  Get-FileHash's table); each name stands on its own, not as the tail of a
  longer one;
- its commands find zelvor.exe where the zip or the installer puts it: every
  Windows path to zelvor.exe, and every folder a command changes to (cd /d),
  lies in the zip's one folder, named as release_steps.sh names it
  (zelvor-@VERSION@), or is the installer's folder as
  packaging/windows/zelvor.wxs makes it (%LOCALAPPDATA%\Programs\Zelvor);
- with --pictures FOLDER: every picture a guide shows is FOLDER/<name>.png.

    check_guide.py [--pictures FOLDER]

Prints each fault and exits with 1 when there is any.
"""
import argparse
import re
import subprocess
import sys
from html.parser import HTMLParser
from xml.etree import ElementTree
from pathlib import Path

GUIDES = Path(__file__).resolve().parent
REPOSITORY = GUIDES.parents[1]
PAGES = ("guide-uk.html", "guide-en.html")
VERSION_NUMBER = re.compile(r"\b\d+\.\d+\b")
_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
_MESSAGE_CALL = re.compile(r"\b(ShowMessageBox|ShowFatalError|Fail)\(")
_NOT_A_MESSAGE = re.compile(r"^(</?[A-Z_]+>|[A-Z_]+|.)$")  # XML tags, setting keys, "."
_DOWNLOAD = re.compile(r'^(?:zip|msi)="(zelvor-\$version-[A-Za-z0-9._-]+\.(?:zip|msi))"$', re.M)
_CHECKSUMS = re.compile(r'sha256sum "\$@" >([A-Za-z0-9._-]+)')
_ZIP_FOLDER = re.compile(r'folder="\$stage/([A-Za-z0-9._-]*)\$\(release_version "\$1"\)"')
_PROGRAM_PATH = re.compile(r'(?:[A-Za-z]:|%[A-Za-z]+%)\\[^\s"<>]*zelvor\.exe')
# Windows Installer's folders that the guides name as the variables Windows has for them.
_FOLDER_VARIABLES = {"LocalAppDataFolder": "%LOCALAPPDATA%", "AppDataFolder": "%APPDATA%"}
_CHANGED_FOLDER = re.compile(r'\bcd /d ("[^"]*"|\S+)')
_PICTURE = r"pictures/[A-Za-z0-9._-]+\.png"
_C_ESCAPES = {"r": "\r", "n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def message_fragments(source=REPOSITORY / "src"):
    """The text literals of the source files that show a message box (the
    platform layer, which draws the boxes, aside), as the user reads them:
    escapes decoded, each line trimmed at both ends."""
    fragments = set()
    for path in sorted(source.rglob("*.cpp")):
        if path.parent.name == "platform":
            continue
        text = re.sub(r"^\s*#include.*$|//.*$", "", path.read_text(encoding="utf-8"), flags=re.M)
        if not _MESSAGE_CALL.search(text):
            continue
        for literal in _LITERAL.findall(text):
            decoded = re.sub(r"\\(.)", lambda m: _C_ESCAPES.get(m[1], m[1]), literal)
            for line in decoded.splitlines():
                if line.strip() and not _NOT_A_MESSAGE.match(line.strip()):
                    fragments.add(line.strip())
    return fragments


def download_check(release=REPOSITORY / "release.sh",
                   steps=REPOSITORY / "packaging" / "release_steps.sh"):
    """What a guide must hold to tell how the Windows downloads are checked:
    the checksum file's name and the two commands for each of the installer
    and the archive, as the release scripts name them (@VERSION@ for the
    version). The PowerShell command prints the checksum alone, on one line."""
    downloads = _DOWNLOAD.findall(release.read_text(encoding="utf-8"))
    checksums = _CHECKSUMS.search(steps.read_text(encoding="utf-8"))
    if not downloads or not checksums:
        return None
    needed = [checksums[1]]
    for download in downloads:
        name = download.replace("$version", "@VERSION@")
        needed += [f"(Get-FileHash .\\{name} -Algorithm SHA256).Hash",
                   f"certutil -hashfile {name} SHA256"]
    return needed


def zip_folder(steps=REPOSITORY / "packaging" / "release_steps.sh"):
    """The name of the zip's one folder, as make_zip names it (@VERSION@ for
    the version), or None when it cannot be found."""
    folder = _ZIP_FOLDER.search(steps.read_text(encoding="utf-8"))
    return folder[1] + "@VERSION@" if folder else None


def install_folder(source=REPOSITORY / "packaging" / "windows" / "zelvor.wxs"):
    """The folder the installer puts zelvor.exe in (INSTALLDIR), as a
    Windows path that starts with the variable of its standard folder, or
    None when it cannot be found."""
    namespace = "{http://schemas.microsoft.com/wix/2006/wi}"
    try:
        root = ElementTree.parse(source).getroot()
    except (OSError, ElementTree.ParseError):
        return None
    parents = {child: parent for parent in root.iter() for child in parent}
    folder = root.find(f".//{namespace}Directory[@Id='INSTALLDIR']")
    names = []
    while folder is not None and folder.get("Id") not in _FOLDER_VARIABLES:
        if folder.tag != namespace + "Directory" or not folder.get("Name"):
            return None
        names.insert(0, folder.get("Name"))
        folder = parents.get(folder)
    if folder is None:
        return None
    return "\\".join([_FOLDER_VARIABLES[folder.get("Id")], *names])


def misplaced_program(text, folder, installed=None):
    """The paths to zelvor.exe and the folders of cd /d in |text| that lie
    neither in the zip's |folder| nor in the |installed| folder: a command
    there would not find it."""
    places = [path.rsplit("\\", 1)[0] for path in _PROGRAM_PATH.findall(text)]
    places += [place.strip('"').rstrip("\\") for place in _CHANGED_FOLDER.findall(text)]
    return sorted({place for place in places if not place.endswith("\\" + folder)
                   and (installed is None or place.lower() != installed.lower())})


class _Page(HTMLParser):
    """The text of a page and the places it takes anything from."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text = []
        self.pictures = []
        self.faults = []

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag in ("script", "link", "iframe", "object", "embed", "base"):
            self.faults.append(f"<{tag}> takes something from elsewhere")
        if tag == "img":
            source = attributes.get("src", "")
            if re.fullmatch(_PICTURE, source):
                self.pictures.append(source)
            else:
                self.faults.append(f"a picture from elsewhere: {source!r}")
        link = attributes.get("href", "")
        if tag == "a" and re.fullmatch(_PICTURE, link):
            self.pictures.append(link)
        elif tag == "a" and not link.startswith("#"):
            self.faults.append(f"a link out of the page: {link!r}")
        if re.search(r"url\(|@import", attributes.get("style", "")):
            self.faults.append("a style that takes something from elsewhere")

    def handle_data(self, data):
        self.text.append(data)
        if self.lasttag == "style" and re.search(r"url\(|@import|@font-face", data):
            self.faults.append("the style sheet takes something from elsewhere")


def page_faults(page, fragments, pictures=None, download=None, folder=None, installed=None):
    """The faults of the guide |page| (a path); |download| is what it must
    hold about checking the download (download_check() when None), |folder|
    the zip's folder that holds zelvor.exe (zip_folder() when None),
    |installed| the installer's (install_folder() when None)."""
    linted = subprocess.run(["xmllint", "--html", "--noout", str(page)], capture_output=True,
                            text=True)
    faults = [f"not well-formed: {line}" for line in linted.stderr.splitlines()]
    if linted.returncode and not faults:
        faults.append(f"xmllint ended with {linted.returncode}")
    parsed = _Page()
    parsed.feed(page.read_text(encoding="utf-8"))
    faults += parsed.faults
    text = "".join(parsed.text)
    for fragment in sorted(fragments):
        if VERSION_NUMBER.sub("@VERSION@", fragment) not in text:
            faults.append(f"does not quote {fragment!r}")
    for needed in download or download_check() or []:
        if not re.search(r"(?<![\w.-])" + re.escape(needed), text):
            faults.append(f"does not tell how to check the download: {needed!r}")
    for place in misplaced_program(text, folder or zip_folder() or "",
                                   installed or install_folder()):
        faults.append(f"a command looks for zelvor.exe in {place}, outside the zip's folder "
                      "and the installer's")
    if pictures is not None:
        for picture in sorted(set(parsed.pictures)):
            if not (pictures / Path(picture).name).is_file():
                faults.append(f"shows {picture}, which is not in {pictures}")
    return [f"{page.name}: {fault}" for fault in faults]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pictures", type=Path, help="the folder of the captured pictures")
    options = parser.parse_args()
    fragments = message_fragments()
    faults = [] if fragments else ["no message found in the source"]
    if not download_check():
        faults.append("no archive or checksum file name found in the release scripts")
    if not install_folder():
        faults.append("no installer's folder found in packaging/windows/zelvor.wxs")
    if not zip_folder():
        faults.append("no name of the zip's folder found in packaging/release_steps.sh")
    for page in PAGES:
        faults += page_faults(GUIDES / page, fragments, options.pictures)
    print("\n".join(faults) or f"{len(PAGES)} guides quote all {len(fragments)} message texts")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
