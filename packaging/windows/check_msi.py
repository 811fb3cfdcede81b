#!/usr/bin/python3
"""Checks what the Windows installer installs, from its tables (msiinfo):

- it is the version VERSION of "Zelvor" by "The Zelvor authors", its product
  code the one make_msi.py derives from the version, its upgrade code the
  one of every version; the programs list shows packaging/icon/zelvor.ico;
- it asks for no administrator rights (the summary's word count), and its
  times are SECONDS;
- it installs zelvor.exe (the bytes of EXE), both guides, their pictures and
  LICENSE, and nothing else, into LocalAppDataFolder\\Programs\\Zelvor;
- its shortcuts: "Zelvor" in Send to and on the desktop, and a Start menu
  folder "Zelvor" with the program and the two guides, none with arguments;
- every component is kept by an HKCU value, and every folder it makes goes
  on removal;
- a newer version removes an older one before it installs (a major upgrade),
  and an older one does not go over a newer one.

    check_msi.py MSI EXE VERSION SECONDS

Prints each fault and exits with 1 when there is any.
"""
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import make_msi

REPOSITORY = Path(__file__).resolve().parents[2]
NO_ELEVATION = 8  # the summary's word count: elevated privileges are not required


def table(msi, name):
    """The rows of table |name|, each a {column: value}."""
    lines = subprocess.run(["msiinfo", "export", str(msi), name], check=True,
                           capture_output=True, text=True).stdout.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def summary(msi):
    listing = subprocess.run(["msiinfo", "suminfo", str(msi)], check=True, capture_output=True,
                             text=True, env=dict(os.environ, TZ="UTC")).stdout
    return dict(line.split(": ", 1) for line in listing.splitlines() if ": " in line)


def faults(msi, exe, version, seconds):
    found = []

    def expect(what, wanted, got):
        if wanted != got:
            found.append(f"{what}: {got!r}, not {wanted!r}")

    properties = {row["Property"]: row["Value"] for row in table(msi, "Property")}
    expect("ProductName", "Zelvor", properties.get("ProductName"))
    expect("ProductVersion", version, properties.get("ProductVersion"))
    expect("Manufacturer", "The Zelvor authors", properties.get("Manufacturer"))
    expect("ProductCode", "{" + make_msi.product_code(version) + "}", properties.get("ProductCode"))
    expect("UpgradeCode", "{" + str(make_msi.upgrade_code()).upper() + "}",
           properties.get("UpgradeCode"))
    expect("ALLUSERS", None, properties.get("ALLUSERS"))
    icons = [row["Name"] for row in table(msi, "Icon")]
    expect("the programs list's icon", icons[:1], [properties.get("ARPPRODUCTICON")])
    with tempfile.TemporaryDirectory() as place:
        icon = subprocess.run(["msiinfo", "extract", str(msi), "Icon." + icons[0]], check=True,
                              capture_output=True).stdout
        if icon != (REPOSITORY / "packaging" / "icon" / "zelvor.ico").read_bytes():
            found.append("the programs list's icon is not packaging/icon/zelvor.ico")
        subprocess.run(["msiextract", "-C", place, str(msi)], check=True, capture_output=True)
        installed = Path(place) / "Programs" / "Zelvor"  # msiextract leaves out the root folder
        names = sorted(str(path.relative_to(installed)) for path in installed.rglob("*")
                       if path.is_file())
        pictures = sorted(f"pictures/{name}" for name in shown_pictures())
        expect("the files installed", sorted(["LICENSE", "guide-en.html", "guide-uk.html",
                                               "zelvor.exe", *pictures]), names)
        if (installed / "zelvor.exe").read_bytes() != Path(exe).read_bytes():
            found.append(f"the zelvor.exe installed is not {exe}")

    info = summary(msi)
    word_count = int(info.get("Source", "0").split()[0])
    if not word_count & NO_ELEVATION:
        found.append(f"asks for administrator rights (word count {word_count})")
    stamp = time.asctime(time.gmtime(seconds))  # as msiinfo prints it under TZ=UTC
    for field in ("Created", "Last saved"):
        expect(f"the summary's {field}", stamp, info.get(field))
    if info.get("Revision number (UUID)") in (None, make_msi.NO_PACKAGE_CODE):
        found.append("no package code")

    shortcuts = sorted((row["Directory_"], row["Name"], row["Target"], row["Arguments"])
                       for row in table(msi, "Shortcut"))
    expect("the shortcuts", sorted([
        ("DesktopFolder", "Zelvor", "[INSTALLDIR]zelvor.exe", ""),
        ("SendToFolder", "Zelvor", "[INSTALLDIR]zelvor.exe", ""),
        ("ZelvorMenuFolder", "Zelvor", "[INSTALLDIR]zelvor.exe", ""),
        ("ZelvorMenuFolder", "Zelvor guide (English)", "[INSTALLDIR]guide-en.html", ""),
        ("ZelvorMenuFolder", "Zelvor guide (Ukrainian)", "[INSTALLDIR]guide-uk.html", ""),
    ]), shortcuts)

    directories = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"])
                   for row in table(msi, "Directory")}
    expect("the program's folder", [("LocalAppDataFolder", "Programs"), ("LocalPrograms", "Zelvor")],
           [directories.get("LocalPrograms"), directories.get("INSTALLDIR")])
    expect("the Start menu folder", ("ProgramMenuFolder", "Zelvor"),
           directories.get("ZelvorMenuFolder"))
    made = {name for name, (_, default) in directories.items() if default not in (".", "SourceDir")}
    removed = {row["DirProperty"] for row in table(msi, "RemoveFile")
               if not row["FileName"] and row["InstallMode"] in ("2", "3")}
    expect("the folders made that go on removal", sorted(made), sorted(made & removed))
    registry = {row["Registry"]: row for row in table(msi, "Registry")}
    for component in table(msi, "Component"):
        key = registry.get(component["KeyPath"])
        if not key or key["Root"] != "1" or not key["Key"].startswith("Software\\Zelvor"):
            found.append(f"component {component['Component']} is not kept by an HKCU value")

    upgrades = sorted((row["VersionMin"], row["VersionMax"], row["Attributes"], row["ActionProperty"])
                      for row in table(msi, "Upgrade"))
    expect("the upgrade table", sorted([("", version, "1", "WIX_UPGRADE_DETECTED"),
                                        (version, "", "2", "WIX_DOWNGRADE_DETECTED")]), upgrades)
    sequence = {row["Action"]: int(row["Sequence"]) for row in table(msi, "InstallExecuteSequence")}
    if not sequence.get("InstallValidate", 0) < sequence.get("RemoveExistingProducts", 0) < \
            sequence.get("InstallInitialize", 0):
        found.append("the older version is not removed before the newer one installs")
    if "WIX_DOWNGRADE_DETECTED" not in " ".join(row["Condition"]
                                               for row in table(msi, "LaunchCondition")):
        found.append("an older version would go over a newer one")
    return found


def shown_pictures():
    """The names of the pictures the guides show."""
    names = set()
    for guide in (REPOSITORY / "packaging" / "guide").glob("guide-*.html"):
        names.update(re.findall(r'src="pictures/([^"]+)"', guide.read_text(encoding="utf-8")))
    return names


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[-2])
    msi, exe, version, seconds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    found = faults(Path(msi), exe, version, seconds)
    print("\n".join(found) or f"{Path(msi).name}: installs what it should")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
