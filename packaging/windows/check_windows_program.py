"""Checks that zelvor.exe is the Windows program the release promises: a
console program with no link time in its header, importing only DLLs that
come with Windows, carrying its version resource, its manifest (run as the
invoking user, per-monitor DPI aware, long-path aware) and its icon at every
size Explorer shows.

usage: check_windows_program.py zelvor.exe VERSION
Prints each fault and exits with 1 when there is any. Needs Debian's
python3-pefile (run it with /usr/bin/python3)."""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

CONSOLE_SUBSYSTEM = 3
RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24
ICON_SIZES = [16, 24, 32, 48, 256]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "shell32.dll", "advapi32.dll", "msvcrt.dll"}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# Each setting Windows reads from the manifest, in its namespace, as Zelvor sets it.
WINDOWS_SETTINGS = [
    (SETTINGS_2016 + "dpiAwareness", "PerMonitorV2, PerMonitor"),
    (SETTINGS_2005 + "dpiAware", "true/pm"),  # before Windows 10 1607
    (SETTINGS_2016 + "longPathAware", "true"),
]


def version_strings(pe):
    strings = {}
    for info in pe.FileInfo[0] if hasattr(pe, "FileInfo") else []:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def resources(pe, kind):
    """(id, bytes) of each resource of type |kind|."""
    found = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for resource_type in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if resource_type.id != kind:
            continue
        for name in resource_type.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                found.append((name.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def manifests(pe):
    return resources(pe, RT_MANIFEST)


def icon_faults(pe):
    """The first icon group (the one Explorer shows) holds every size, and
    each of its images is there."""
    groups = resources(pe, RT_GROUP_ICON)
    if not groups:
        return ["no icon"]
    group = groups[0][1]
    _, _, count = struct.unpack_from("<HHH", group, 0)
    entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    sizes = sorted((width or 256) for width, height, *_ in entries if (width or 256) == (height or 256))
    faults = [] if sizes == ICON_SIZES else [f"icon sizes {sizes}, not {ICON_SIZES}"]
    images = {name for name, _ in resources(pe, RT_ICON)}
    missing = [entry[-1] for entry in entries if entry[-1] not in images]
    return faults + ([f"icon images missing: {missing}"] if missing else [])


def manifest_faults(text):
    root = ElementTree.fromstring(text)
    faults = []
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        faults.append(f"requestedExecutionLevel {levels}, not asInvoker")
    supported = {e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")}
    if supported != SUPPORTED_OS:
        faults.append(f"supportedOS {sorted(supported)}")
    controls = [e.attrib for e in root.iter(ASM_V1 + "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if [c.get("version") for c in controls] != ["6.0.0.0"]:
        faults.append(f"no dependency on common controls 6: {controls}")
    for setting, value in WINDOWS_SETTINGS:
        # Windows reads them from application/windowsSettings (asm.v3) only.
        found = [(e.text or "").strip()
                 for e in root.findall(f"{ASM_V3}application/{ASM_V3}windowsSettings/{setting}")]
        if found != [value]:
            faults.append(f"{setting} {found}, not [{value!r}]")
    return faults



def faults_of(path, version):
    pe = pefile.PE(path)
    faults = []
    if pe.OPTIONAL_HEADER.Subsystem != CONSOLE_SUBSYSTEM:
        faults.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the console")
    if pe.FILE_HEADER.TimeDateStamp != 0:
        faults.append(f"link time {pe.FILE_HEADER.TimeDateStamp} in the header")
    foreign = {i.dll.decode().lower() for i in pe.DIRECTORY_ENTRY_IMPORT} - SYSTEM_DLLS
    if foreign:
        faults.append(f"imports DLLs that Windows lacks: {sorted(foreign)}")

    expected = {
        "ProductName": "Zelvor", "FileVersion": version, "ProductVersion": version,
        "CompanyName": "The Zelvor project",
        "LegalCopyright": "Copyright (c) The Zelvor authors, MIT licence",
        "OriginalFilename": "zelvor.exe", "InternalName": "zelvor",
    }
    strings = version_strings(pe)
    for key, value in expected.items():
        if strings.get(key) != value:
            faults.append(f"{key} is {strings.get(key)!r}, not {value!r}")
    if not strings.get("FileDescription"):
        faults.append("no FileDescription")
    major, minor = (int(part) for part in version.split("."))
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    if fixed is None or (fixed.FileVersionMS, fixed.ProductVersionMS) != ((major << 16) | minor,) * 2:
        faults.append("the fixed file and product versions do not match VERSION")

    found = manifests(pe)
    if [name for name, _ in found] != [1]:
        faults.append(f"manifests with ids {[name for name, _ in found]}, not one with id 1")
    else:
        faults.extend(manifest_faults(found[0][1]))
    return faults + icon_faults(pe)


def main():
    path, version = sys.argv[1], sys.argv[2]
    faults = faults_of(path, version)
    for fault in faults:
        print(f"{path}: {fault}")
    if not faults:
        print(f"{path}: console program {version}, version resource, manifest and icon as promised")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
