"""The guides' check (packaging/guide/check_guide.py): the guides as they are
pass it, and each kind of fault a guide can have is caught.

    python3 -m unittest discover -s tests/guide
"""
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

GUIDES = Path(__file__).resolve().parents[2] / "packaging" / "guide"
sys.path.insert(0, str(GUIDES))

import check_guide  # noqa: E402


class GuideCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="zelvor-guide."))
        self.addCleanup(shutil.rmtree, self.folder)
        self.fragments = check_guide.message_fragments()

    def faults_of(self, page_text, fragments=None, pictures=None):
        page = self.folder / "guide.html"
        page.write_text(page_text, encoding="utf-8")
        return check_guide.page_faults(page, fragments or self.fragments, pictures)

    def test_the_guides_quote_every_message_and_stand_alone(self):
        self.assertIn("Не могу загрузить список ДПИ.", self.fragments)
        self.assertIn("Can't open DBF file!", self.fragments)
        self.assertIn("Ошибка", self.fragments)
        for page in check_guide.PAGES:
            with self.subTest(page):
                self.assertEqual([], check_guide.page_faults(GUIDES / page, self.fragments))

    def test_each_fault_of_a_guide_is_found(self):
        guide = (GUIDES / "guide-uk.html").read_text(encoding="utf-8")
        cases = {
            "a message left out": (guide.replace("Неправильный справочник ДПИ.", "Довідник ДПІ."),
                                   "does not quote 'Неправильный справочник ДПИ.'"),
            "ill-formed": (guide.replace("<h1>Zelvor", "<h1><b>Zelvor", 1), "not well-formed"),
            "a script": (guide.replace("</body>", "<script>alert(1)</script></body>"), "<script>"),
            "a picture from the network": (
                guide.replace('src="pictures/usage.png"', 'src="http://example.org/usage.png"'),
                "a picture from elsewhere"),
            "a link to another page": (
                guide.replace('<a href="pictures/usage.png">', '<a href="http://example.org/">'),
                "a link out of the page: 'http://example.org/'"),
            "a link to a file beside the pictures": (
                guide.replace('<a href="pictures/usage.png">', '<a href="pictures/../zelvor.exe">'),
                "a link out of the page: 'pictures/../zelvor.exe'"),
            "a font from elsewhere": (guide.replace("<style>", "<style>@import url(x.css);"),
                                      "the style sheet takes something from elsewhere"),
            "the archive's checksum by PowerShell left out": (
                guide.replace("Get-FileHash", "Get-Hash"),
                "does not tell how to check the download: '(Get-FileHash"),
            "the archive's checksum in Get-FileHash's table, which a narrow window cuts": (
                guide.replace("(Get-FileHash", "Get-FileHash").replace("SHA256).Hash", "SHA256"),
                "does not tell how to check the download: '(Get-FileHash"),
            "the archive's checksum by certutil for another name": (
                guide.replace('zelvor-@VERSION@-windows-x64.zip</span> SHA256<',
                              'zelvor.zip</span> SHA256<'),
                "does not tell how to check the download: 'certutil -hashfile"),
            "a shortcut to zelvor.exe beside the zip's folder, not in it": (
                guide.replace('<span class="part">zelvor-@VERSION@\\</span>', ""),
                "a command looks for zelvor.exe in C:\\Zelvor, outside the zip's folder"),
            "a command prompt in the folder the zip was unpacked to": (
                guide.replace('<span class="part">zelvor-@VERSION@</span>', ""),
                "a command looks for zelvor.exe in C:\\Zelvor, outside the zip's folder"),
            "the installer's checksum by certutil left out": (
                guide.replace("zelvor-@VERSION@-windows-x64.msi</span> SHA256<", "x.msi</span> SHA256<"),
                "does not tell how to check the download: 'certutil -hashfile "
                "zelvor-@VERSION@-windows-x64.msi SHA256'"),
            "the installer's checksum by PowerShell left out": (
                guide.replace("zelvor-@VERSION@-windows-x64.msi</span> <span class=\"name\">-Algorithm",
                              "x.msi</span> <span class=\"name\">-Algorithm"),
                "does not tell how to check the download: '(Get-FileHash "
                ".\\\\zelvor-@VERSION@-windows-x64.msi"),
            "a command prompt beside the installer's folder": (
                guide.replace("%LOCALAPPDATA%\\Programs\\Zelvor\"", "%LOCALAPPDATA%\\Zelvor\""),
                "a command looks for zelvor.exe in %LOCALAPPDATA%\\Zelvor, outside"),
        }
        for what, (page, fault) in cases.items():
            with self.subTest(what):
                self.assertTrue(any(fault in found for found in self.faults_of(page)),
                                self.faults_of(page))

    def test_a_message_added_to_the_source_must_be_quoted(self):
        source = self.folder / "src" / "app"
        source.mkdir(parents=True)
        (source / "report_check.cpp").write_text(
            'void Warn() { ShowMessageBox("Ошибка", "Отчет пуст.\\r\\n", MessageIcon::kError); }\n',
            encoding="utf-8")
        fragments = check_guide.message_fragments(self.folder / "src")
        self.assertEqual({"Ошибка", "Отчет пуст."}, fragments)
        faults = self.faults_of((GUIDES / "guide-en.html").read_text(encoding="utf-8"), fragments)
        self.assertEqual(["guide.html: does not quote 'Отчет пуст.'"], faults)

    def test_the_download_check_follows_the_release_names(self):
        release = self.folder / "release.sh"
        release.write_text('version=$(release_version "$here")\n'
                           'msi="zelvor-$version-windows-arm64.msi"\n'
                           'zip="zelvor-$version-windows-arm64.zip"\n', encoding="utf-8")
        steps = self.folder / "release_steps.sh"
        steps.write_text('write_checksums() { (cd "$1" && shift && sha256sum "$@" >SUMS.txt); }\n',
                         encoding="utf-8")
        download = check_guide.download_check(release, steps)
        self.assertEqual(["SUMS.txt",
                          "(Get-FileHash .\\zelvor-@VERSION@-windows-arm64.msi -Algorithm SHA256).Hash",
                          "certutil -hashfile zelvor-@VERSION@-windows-arm64.msi SHA256",
                          "(Get-FileHash .\\zelvor-@VERSION@-windows-arm64.zip -Algorithm SHA256).Hash",
                          "certutil -hashfile zelvor-@VERSION@-windows-arm64.zip SHA256"], download)
        for page in check_guide.PAGES:
            with self.subTest(page):
                faults = check_guide.page_faults(GUIDES / page, self.fragments, download=download)
                self.assertEqual(5, len(faults), faults)
                self.assertTrue(all("does not tell how to check the download" in fault
                                    for fault in faults), faults)

    def test_the_commands_follow_the_zip_folder_of_the_release_steps(self):
        steps = self.folder / "release_steps.sh"
        steps.write_text('  folder="$stage/zelvor-$(release_version "$1")"\n', encoding="utf-8")
        self.assertEqual("zelvor-@VERSION@", check_guide.zip_folder(steps))
        steps.write_text('  folder="$stage/Zelvor-$(release_version "$1")"\n', encoding="utf-8")
        self.assertEqual("Zelvor-@VERSION@", check_guide.zip_folder(steps))
        for page in check_guide.PAGES:
            with self.subTest(page):
                faults = check_guide.page_faults(GUIDES / page, self.fragments,
                                                 folder=check_guide.zip_folder(steps))
                self.assertIn(f"{page}: a command looks for zelvor.exe in "
                              "C:\\Zelvor\\zelvor-@VERSION@, outside the zip's folder "
                              "and the installer's", faults)

    def test_the_commands_follow_the_installer_folder_of_its_source(self):
        self.assertEqual("%LOCALAPPDATA%\\Programs\\Zelvor", check_guide.install_folder())
        source = self.folder / "zelvor.wxs"
        source.write_text(
            '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Product>'
            '<Directory Id="TARGETDIR" Name="SourceDir"><Directory Id="AppDataFolder">'
            '<Directory Id="INSTALLDIR" Name="Zelvor"/></Directory></Directory>'
            '</Product></Wix>', encoding="utf-8")
        self.assertEqual("%APPDATA%\\Zelvor", check_guide.install_folder(source))
        for page in check_guide.PAGES:
            with self.subTest(page):
                faults = check_guide.page_faults(GUIDES / page, self.fragments,
                                                 installed=check_guide.install_folder(source))
                self.assertIn(f"{page}: a command looks for zelvor.exe in "
                              "%LOCALAPPDATA%\\Programs\\Zelvor, outside the zip's folder "
                              "and the installer's", faults)

    def test_every_picture_shown_must_be_captured(self):
        guide = (GUIDES / "guide-en.html").read_text(encoding="utf-8")
        pictures = self.folder / "pictures"
        pictures.mkdir()
        shown = sorted(set(check_guide.re.findall(r'src="pictures/([^"]+)"', guide)))
        for name in shown[1:]:
            (pictures / name).write_bytes(b"")
        self.assertEqual([f"guide.html: shows pictures/{shown[0]}, which is not in {pictures}"],
                         self.faults_of(guide, pictures=pictures))


if __name__ == "__main__":
    unittest.main()
