"""The Windows installer under Wine, as a user meets it: `msiexec /i` with no
questions puts Zelvor into the user's programs folder, with its shortcuts in
Send to, on the desktop and in the Start menu, each of which converts the
reports given to it as Explorer gives them; Windows' list of programs shows
it; a newer version replaces an older one and leaves nothing of it; `msiexec
/x` takes away everything it brought.

The installers are built here by the release's make_msi (packaging/
release_steps.sh) from ZELVOR_EXE and the guides, with empty stand-ins for
the pictures; the older one carries a version below VERSION's and a file the
current one has not.
"""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import uuid
from pathlib import Path, PureWindowsPath

from declaration_check import mask_fill_dates, xmllint_problems
from wine_runner import WineRunner
from wine_session import WineSession, windows_path
from zelvor_runner import REPOSITORY, Workspace

VERSION = (REPOSITORY / "VERSION").read_text().split()[0]
EPOCH = "1700000000"  # any fixed time: the installers' bytes are not under test here
ONLY_IN_THE_OLDER = "a-picture-only-the-older-version-had.png"
EXPECTED = REPOSITORY / "tests" / "e2e" / "expected" / "sample.xml"


def older_version(version):
    major, minor = (int(part) for part in version.split(".")[:2])
    return f"{major}.{minor - 1}" if minor else f"{major - 1}.99"


def make_msi(exe, pictures, out, version):
    subprocess.run(["bash", "-c", 'source "$1/packaging/release_steps.sh" && make_msi "$@"', "-",
                    str(REPOSITORY), str(exe), str(pictures), str(out), version],
                   env=dict(os.environ, SOURCE_DATE_EPOCH=EPOCH), check=True,
                   stdin=subprocess.DEVNULL, capture_output=True)


def msi_property(msi, name):
    table = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True,
                           capture_output=True, text=True).stdout
    return re.search(rf"^{name}\t(.*)$", table, re.M)[1]


def packed(code):
    """A product or upgrade code as Windows Installer names its registry keys."""
    hexes = uuid.UUID(code).hex.upper()
    swapped = "".join(hexes[i:i + 2][::-1] for i in range(16, 32, 2))
    return hexes[7::-1] + hexes[11:7:-1] + hexes[15:11:-1] + swapped


def link_target(link):
    """(program path, arguments) of a shell link (.lnk): its LinkInfo's local
    path, the one Explorer starts, and its command line arguments."""
    data = link.read_bytes()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    assert flags & 0x2, f"{link.name} has no LinkInfo"
    info_size, _, _, _, local_path = struct.unpack_from("<5I", data, at)
    path = data[at + local_path:data.index(b"\0", at + local_path)].decode("latin-1")
    at += info_size
    strings = []
    for bit in (0x4, 0x8, 0x10, 0x20):  # name, relative path, working folder, arguments
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            strings.append(data[at + 2:at + 2 + 2 * count].decode("utf-16-le"))
            at += 2 + 2 * count
        else:
            strings.append("")
    return path, strings[3]


@unittest.skipUnless(os.environ.get("ZELVOR_RUNNER") == "wine", "the installer runs under Wine")
class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        exe = Path(os.environ.get("ZELVOR_EXE", REPOSITORY / "build-windows" / "zelvor.exe"))
        cls.folder = Path(tempfile.mkdtemp(prefix="zelvor-msi."))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        pictures = cls.folder / "pictures"
        pictures.mkdir()
        for guide in (REPOSITORY / "packaging" / "guide").glob("guide-*.html"):
            for name in re.findall(r'src="pictures/([^"]+)"', guide.read_text(encoding="utf-8")):
                (pictures / name).write_bytes(b"")
        cls.current = cls.folder / "current" / f"zelvor-{VERSION}-windows-x64.msi"
        cls.current.parent.mkdir()
        make_msi(exe, pictures, cls.current, VERSION)
        (pictures / ONLY_IN_THE_OLDER).write_bytes(b"")
        cls.older = cls.folder / "older" / f"zelvor-{older_version(VERSION)}-windows-x64.msi"
        cls.older.parent.mkdir()
        make_msi(exe, pictures, cls.older, older_version(VERSION))

        cls.session = WineSession(own_home=True)
        cls.addClassCleanup(cls.session.close)
        [cls.user] = [user for user in (cls.session.drive_c / "users").iterdir()
                      if user.name != "Public"]
        cls.programs = cls.user / "AppData" / "Local" / "Programs"
        roaming = cls.user / "AppData" / "Roaming" / "Microsoft" / "Windows"
        cls.shortcuts = {
            "Send to": roaming / "SendTo" / "Zelvor.lnk",
            "desktop": cls.user / "Desktop" / "Zelvor.lnk",
            "Start menu": roaming / "Start Menu" / "Programs" / "Zelvor" / "Zelvor.lnk",
        }
        cls.guide_shortcuts = {
            "guide-uk.html": roaming / "Start Menu" / "Programs" / "Zelvor" / "Zelvor guide (Ukrainian).lnk",
            "guide-en.html": roaming / "Start Menu" / "Programs" / "Zelvor" / "Zelvor guide (English).lnk",
        }
        cls.files_before = cls.files()
        # Windows Installer's own folders, which hold its copy of an installed
        # package and the icon of the programs list, and stay when emptied.
        cls.installer_folders = {"windows/Installer",
                                 str((cls.user / "AppData" / "Roaming" / "Microsoft" / "Installer")
                                     .relative_to(cls.session.drive_c))}

    @classmethod
    def files(cls):
        """Every path under the prefix's drive C, the user's folders that Wine
        links to the home included; Wine's temporary folders and the links to
        a run's drive C folders aside."""
        drive_c = cls.session.drive_c
        found = set()
        for top in drive_c.iterdir():
            if top.is_symlink():
                continue
            found.add(top.name)
            for folder, folders, names in os.walk(top, followlinks=True):
                folders[:] = [name for name in folders if name.lower() != "temp"]
                found.update(str(Path(folder, name).relative_to(drive_c)) for name in folders + names)
        return found

    def msiexec(self, *arguments):
        status, _ = self.session.command(["msiexec", *arguments, "/qn"], seconds=300)
        return status

    def install(self, msi):
        self.assertEqual(0, self.msiexec("/i", windows_path(msi)), f"msiexec /i {msi.name}")

    def linux_path(self, windows):
        drive, *parts = PureWindowsPath(windows).parts
        self.assertEqual("C:\\", drive.upper())
        return self.session.drive_c.joinpath(*parts)

    def programs_list(self):
        """The entries of Windows' list of installed programs: {code: name}."""
        status, listing = self.session.command(["uninstaller", "--list"])
        self.assertEqual(0, status)
        return dict(line.split("|||", 1) for line in listing.decode("utf-8").splitlines() if line)

    def registry(self):
        """The whole registry, as regedit exports it."""
        export = self.folder / "registry.reg"
        export.unlink(missing_ok=True)
        status, _ = self.session.command(["regedit", "/E", windows_path(export)])
        self.assertEqual(0, status)
        return export.read_bytes().decode("utf-16")

    def uninstall_and_check_nothing_is_left(self, msi):
        product = msi_property(msi, "ProductCode")
        self.assertEqual(0, self.msiexec("/x", windows_path(msi)), f"msiexec /x {msi.name}")
        left = self.files() - self.files_before - self.installer_folders
        self.assertEqual([], sorted(left), "files left behind")
        self.assertEqual({}, self.programs_list())
        registry = self.registry()
        for trace in ("Zelvor", product, packed(product), packed(msi_property(msi, "UpgradeCode"))):
            with self.subTest(trace=trace):
                self.assertNotIn(trace.lower(), registry.lower(), "in the registry after removal")

    def runner_of(self, shortcut):
        """A runner of the program |shortcut| names, which the runs give
        reports as Explorer passes dropped or sent files: full paths, one
        argument each."""
        program, arguments = link_target(shortcut)
        self.assertEqual("", arguments, shortcut.name)
        self.assertEqual(self.programs / "Zelvor" / "zelvor.exe", self.linux_path(program))
        return WineRunner(self.linux_path(program), self.session)

    def test_installs_shortcuts_that_convert_and_removes_everything(self):
        self.install(self.current)
        product = msi_property(self.current, "ProductCode")
        self.addCleanup(self.msiexec, "/x", product)
        installed = self.programs / "Zelvor"
        self.assertEqual(["LICENSE", "guide-en.html", "guide-uk.html", "pictures", "zelvor.exe"],
                         sorted(path.name for path in installed.iterdir()))
        self.assertEqual((REPOSITORY / "LICENSE").read_bytes(), (installed / "LICENSE").read_bytes())
        self.assertIn(f"Zelvor {VERSION}", (installed / "guide-en.html").read_text(encoding="utf-8"))
        self.assertEqual({product: "Zelvor"}, self.programs_list())
        uninstall_key = f"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{product}"
        status, entry = self.session.command(["reg", "query", "HKLM\\" + uninstall_key])
        if status != 0:  # Windows keeps a per-user installation's entry under HKCU
            status, entry = self.session.command(["reg", "query", "HKCU\\" + uninstall_key])
        entry = entry.decode("utf-8", "replace")
        self.assertRegex(entry, rf"DisplayVersion\s+REG_SZ\s+{re.escape(VERSION)}\r?\n")
        self.assertRegex(entry, r"Publisher\s+REG_SZ\s+The Zelvor authors\r?\n")
        status, icon = self.session.command(
            ["reg", "query", f"HKCU\\Software\\Microsoft\\Installer\\Products\\{packed(product)}",
             "/v", "ProductIcon"])
        self.assertEqual(0, status)
        icon_path = re.search(r"ProductIcon\s+REG_SZ\s+(.+?)\r?$", icon.decode(), re.M)[1]
        self.assertEqual((REPOSITORY / "packaging" / "icon" / "zelvor.ico").read_bytes(),
                         self.linux_path(icon_path).read_bytes())

        for page, shortcut in self.guide_shortcuts.items():
            with self.subTest(shortcut=shortcut.name):
                program, arguments = link_target(shortcut)
                self.assertEqual((installed / page, ""), (self.linux_path(program), arguments))

        cases = {"Send to": 2, "desktop": 1, "Start menu": 1}  # shortcut: reports given
        for where, count in cases.items():
            with self.subTest(shortcut=where):
                workspace = Workspace()
                self.addCleanup(workspace.remove)
                reports = [workspace.report]
                for number in range(2, count + 1):
                    reports.append(workspace.root / f"1df-{number}.dbf")
                    shutil.copyfile(workspace.report, reports[-1])
                outcome = self.runner_of(self.shortcuts[where]).run(workspace, reports)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                declarations = workspace.declarations()
                self.assertEqual(count, len(declarations))
                for declaration in declarations:
                    self.assertEqual(EXPECTED.read_bytes(),
                                     mask_fill_dates(declaration.read_bytes()))
                    self.assertFalse(xmllint_problems(declaration))

        self.uninstall_and_check_nothing_is_left(self.current)

    def test_a_newer_version_replaces_an_older_one(self):
        self.install(self.older)
        self.addCleanup(self.msiexec, "/x", msi_property(self.older, "ProductCode"))
        pictures = self.programs / "Zelvor" / "pictures"
        self.assertTrue((pictures / ONLY_IN_THE_OLDER).exists())
        self.assertEqual({msi_property(self.older, "ProductCode"): "Zelvor"}, self.programs_list())

        self.install(self.current)
        product = msi_property(self.current, "ProductCode")
        self.addCleanup(self.msiexec, "/x", product)
        self.assertEqual({product: "Zelvor"}, self.programs_list())
        self.assertFalse((pictures / ONLY_IN_THE_OLDER).exists(), "the older version's file stays")
        self.assertTrue(all(shortcut.exists() for shortcut in self.shortcuts.values()))
        # An older installer does not go over the newer version.
        self.assertNotEqual(0, self.msiexec("/i", windows_path(self.older)))
        self.assertEqual({product: "Zelvor"}, self.programs_list())

        self.uninstall_and_check_nothing_is_left(self.current)


if __name__ == "__main__":
    unittest.main()
