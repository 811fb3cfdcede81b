"""End-to-end runs over OPZ's settings file and directory of tax offices:
each host-data error, the tax office's name window, encodings and the
letter case of the folders on drive C."""
import os
import socket
import unittest
from pathlib import Path

from declaration_check import mask_fill_dates
from test_run import EXPECTED, file_state
from zelvor_runner import StraceRunner, Workspace, make_runner

CAPTION = "Ошибка"
MESSAGE_1 = "Файл конфигурации C:\\OPZ\\spr\\SETTINGS.XML не найден."
MESSAGE_2 = "Не могу загрузить настройки."
MESSAGE_3 = "Не могу загрузить список ДПИ."
MESSAGE_4 = "Неправильный код ДПИ в настройках ПО OPZ."
MESSAGE_5 = "Неправильный справочник ДПИ."
CP1251_HEAD = '<?xml version="1.0" encoding="windows-1251"?>'
AN_HOUR_AGO_NS = 3600 * 10**9


def settings_missing(runner, drive_c):
    """The message of a missing settings file: on Linux one more line names
    the folder taken for drive C, |drive_c|, and how to choose another."""
    if runner.name == "wine":
        return MESSAGE_1
    return (f"{MESSAGE_1}\nDrive C is {drive_c}; "
            "set ZELVOR_DRIVE_C (or WINEPREFIX) to choose another.")


def host_file(lines):
    """A host file as OPZ writes it: Windows-1251, CR LF after every line."""
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def directory(*rows):
    return host_file([CP1251_HEAD, "<SPR_STI>", *rows, "</SPR_STI>"])


def make_unopenable(path):
    """Puts at |path| an entry that exists, is no folder, and cannot be opened
    for reading whoever runs the test (root included): a Unix socket."""
    path.unlink(missing_ok=True)
    server = socket.socket(socket.AF_UNIX)
    server.bind(str(path))
    return server


class HostDataTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)
        self.spr = self.workspace.drive_c / "OPZ" / "spr"
        self.settings = self.spr / "SETTINGS.XML"
        self.directory = self.spr / "spr_sti.xml"
        # An old modification time, so that any rewrite of the report shows.
        stamp = os.stat(self.workspace.report).st_mtime_ns - AN_HOUR_AGO_NS
        os.utime(self.workspace.report, ns=(stamp, stamp))

    def run_zelvor(self):
        return self.runner.run(self.workspace, [self.workspace.report])

    def assertStopsWith(self, text, run=None):
        report_before = file_state(self.workspace.report)
        outcome = (run or self.run_zelvor)()
        self.assertEqual(1, outcome.status)
        self.assertEqual(1, len(outcome.messages), outcome.messages)
        self.assertEqual(CAPTION, outcome.messages[0].caption)
        self.assertEqual(text, outcome.messages[0].text.rstrip("\n"))
        self.assertEqual([], self.workspace.declarations())
        self.assertEqual(report_before, file_state(self.workspace.report), "the report is untouched")

    def declaration_of_a_run(self):
        outcome = self.run_zelvor()
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        [declaration] = self.workspace.declarations()
        return declaration.read_bytes()

    def test_message_1_when_the_settings_file_is_missing_or_a_folder(self):
        message = settings_missing(self.runner, self.workspace.drive_c)
        self.settings.unlink()
        with self.subTest("missing"):
            self.assertStopsWith(message)
        self.settings.mkdir()
        with self.subTest("a folder"):
            self.assertStopsWith(message)

    def test_message_1_names_the_folder_taken_for_drive_c_on_linux(self):
        if self.runner.name != "linux":
            self.skipTest("drive C is a folder Zelvor chooses on Linux only")
        self.settings.unlink()
        home, prefix, linked = (self.workspace.root / name for name in ("home", "prefix", "linked"))
        for folder in (home / ".wine" / "drive_c", prefix / "drive_c", linked / "drive_c"):
            folder.mkdir(parents=True)
        (linked / "dosdevices").mkdir()
        (linked / "dosdevices" / "c:").symlink_to("../drive_c")
        cases = [
            ("ZELVOR_DRIVE_C", {}, self.workspace.drive_c),
            ("a Wine prefix", {"ZELVOR_DRIVE_C": None, "WINEPREFIX": str(prefix)},
             prefix / "drive_c"),
            ("a Wine prefix's link to drive C, where it leads",
             {"ZELVOR_DRIVE_C": None, "WINEPREFIX": str(linked)}, linked / "drive_c"),
            ("~/.wine", {"ZELVOR_DRIVE_C": None, "WINEPREFIX": None, "HOME": str(home)},
             home / ".wine" / "drive_c"),
        ]
        for what, environment, drive_c in cases:
            with self.subTest(what):
                self.assertStopsWith(settings_missing(self.runner, drive_c), run=lambda: (
                    self.runner.run(self.workspace, [self.workspace.report],
                                    environment=environment)))

    def test_message_2_when_the_settings_file_cannot_be_opened(self):
        if self.runner.name != "linux":
            self.skipTest("Wine shows a Unix socket to Windows programs as no file at all")
        server = make_unopenable(self.settings)
        self.addCleanup(server.close)
        self.assertStopsWith(MESSAGE_2)

    def test_message_3_when_the_directory_cannot_be_loaded(self):
        self.directory.unlink()
        with self.subTest("missing"):
            self.assertStopsWith(MESSAGE_3)
        self.directory.mkdir()
        with self.subTest("a folder"):
            self.assertStopsWith(MESSAGE_3)
        self.directory.rmdir()
        server = make_unopenable(self.directory)
        self.addCleanup(server.close)
        with self.subTest("cannot be opened"):
            self.assertStopsWith(MESSAGE_3)

    def test_a_read_error_in_a_host_file_is_its_cannot_load_message(self):
        # strace makes every read of the one file fail with EIO; the trace,
        # which holds only that file's calls, shows that nothing else failed.
        if self.runner.name != "linux":
            self.skipTest("strace injects the error into the Linux build")
        strace = StraceRunner()
        trace = self.workspace.root / "trace"
        for path, message in [(self.settings, MESSAGE_2), (self.directory, MESSAGE_3)]:
            with self.subTest(path.name):
                self.assertStopsWith(message, run=lambda: strace.run(self.workspace, [
                    "-o", trace, "-P", path, "-e", "trace=read", "-e", "inject=read:error=EIO",
                    self.runner.binary, self.workspace.report]))
                reads = trace.read_text().splitlines()[:-1]  # the last line is the exit
                self.assertTrue(reads, "the file was read")
                for read in reads:
                    self.assertRegex(read, r"^read\(\d+, .*\) += -1 EIO .*\(INJECTED\)$")

    def test_message_4_when_the_office_is_only_on_the_first_line_or_nowhere(self):
        cases = {
            "first line": host_file(["<C_STI>2650</C_STI>", "<C_STI>2650</C_STI>",
                                     "<NAME_STI>Печерський</NAME_STI>"]),
            "nowhere": directory("<C_STI>2651</C_STI>", "<NAME_STI>Печерський</NAME_STI>"),
        }
        for what, content in cases.items():
            with self.subTest(what):
                self.directory.write_bytes(content)
                self.assertStopsWith(MESSAGE_4)

    def test_message_5_when_the_name_is_four_lines_below_the_office(self):
        self.directory.write_bytes(directory(
            "<C_STI>2650</C_STI>", "<C_RAJ>50</C_RAJ>", "<A/>", "<B/>", "<NAME_STI>Печерський</NAME_STI>"))
        self.assertStopsWith(MESSAGE_5)

    def test_the_name_three_lines_below_the_office_is_written(self):
        self.directory.write_bytes(directory(
            "\t<ROW><C_STI>2650</C_STI>", "<C_RAJ>50</C_RAJ>", "<A/>", "\t<NAME_STI>Печерський</NAME_STI>"))
        declaration = self.declaration_of_a_run()
        self.assertIn("\t\t<HSTI>Печерський</HSTI>\r\n".encode("cp1251"), declaration)

    def test_utf8_host_files_give_the_same_declaration(self):
        for path in (self.settings, self.directory):
            text = path.read_bytes().decode("cp1251")
            path.write_bytes(text.replace("windows-1251", "UTF-8").encode("utf-8"))
        declaration = self.declaration_of_a_run()
        self.assertEqual((EXPECTED / "sample.xml").read_bytes(), mask_fill_dates(declaration))

    def test_the_folders_on_drive_c_are_found_in_any_letter_case(self):
        opz = self.workspace.drive_c / "OPZ"
        self.settings.rename(self.spr / "settings.xml")
        self.directory.rename(self.spr / "SPR_STI.XML")
        self.spr.rename(opz / "SPR")
        opz.rename(self.workspace.drive_c / "opz")
        outcome = self.run_zelvor()
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        [declaration] = sorted((self.workspace.drive_c / "opz" / "xml").glob("*.xml"))
        self.assertEqual((EXPECTED / "sample.xml").read_bytes(), mask_fill_dates(declaration.read_bytes()))


if __name__ == "__main__":
    unittest.main()
