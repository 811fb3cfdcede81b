"""End-to-end runs of the built program: command line, report, output path,
saving, and what the user sees on each path."""
import os
import re
import stat
import unittest
from pathlib import Path

from declaration_check import mask_fill_dates, xmllint_problems
from zelvor_runner import REPOSITORY, Workspace, make_runner

EXPECTED = Path(__file__).parent / "expected"
USAGE_CAPTION = "Zelvor " + (REPOSITORY / "VERSION").read_text().strip()
USAGE_TEXT = ("Утилита формирования XML-файла с отчетом 1ДФ\n"
              "по созданному ранее DBF-отчету.\n"
              "Формат вызова:\n"
              "   zelvor.exe rep.dbf rep.xml\n")


def file_state(path):
    """Bytes and modification time: what 'untouched' means for a report."""
    info = os.stat(path)
    return Path(path).read_bytes(), info.st_mtime_ns


class RunTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)

    def assertMessage(self, outcome, caption, text, icon="error"):
        self.assertEqual(1, len(outcome.messages), outcome.messages)
        self.assertEqual(caption, outcome.messages[0].caption)
        self.assertEqual(text, outcome.messages[0].text.rstrip("\n"))
        if outcome.messages[0].icon is not None:
            self.assertEqual(icon, outcome.messages[0].icon)

    def assertNothingWritten(self):
        self.assertEqual([], self.workspace.declarations())

    def assertSampleDeclaration(self, path):
        self.assertEqual("", xmllint_problems(path))
        written = path.read_bytes()
        expected = (EXPECTED / "sample.xml").read_bytes()
        self.assertEqual(expected, mask_fill_dates(written))
        self.assertRegex(written, rb"<D_FILL>\d{8}</D_FILL>")

    def test_without_arguments_shows_the_usage_message_only(self):
        # The usage box names zelvor.exe; on Linux a line under it, on
        # standard error, points to the Linux build's own help.
        report_before = file_state(self.workspace.report)
        outcome = self.runner.run(self.workspace, [])
        self.assertEqual(0, outcome.status)
        pointer = "" if self.runner.name == "wine" else "Try 'zelvor --help'.\n"
        self.assertMessage(outcome, USAGE_CAPTION, (USAGE_TEXT + pointer).rstrip("\n"),
                           icon="information")
        self.assertNothingWritten()
        self.assertEqual(report_before, file_state(self.workspace.report))

    def test_a_missing_report_is_a_fatal_error(self):
        outcome = self.runner.run(self.workspace, [self.workspace.root / "none.dbf"])
        self.assertEqual(1, outcome.status)
        self.assertMessage(outcome, "Fatal error", "Can't open DBF file!")
        self.assertNothingWritten()

    def test_a_damaged_report_is_refused_and_left_untouched(self):
        damaged = bytearray(self.workspace.report.read_bytes())
        damaged[4] = 200  # more records than the file holds
        self.workspace.report.write_bytes(bytes(damaged))
        report_before = file_state(self.workspace.report)
        outcome = self.runner.run(self.workspace, [self.workspace.report])
        self.assertEqual(1, outcome.status)
        self.assertMessage(outcome, "Fatal error", "Invalid DBF file!")
        self.assertNothingWritten()
        self.assertEqual(report_before, file_state(self.workspace.report))

    def test_the_default_path_is_the_import_folder_in_any_letter_case(self):
        # The folder is OPZ/xml on disk; the program asks for C:\opz\xml\.
        report_bytes = self.workspace.report.read_bytes()
        outcome = self.runner.run(self.workspace, [self.workspace.report])
        self.assertEqual(0, outcome.status)
        self.assertEqual([], outcome.messages)
        [declaration] = self.workspace.declarations()
        self.assertRegex(declaration.name, r"^\d{4}_\d{2}_\d{2}_\d{6}\.xml$")
        self.assertSampleDeclaration(declaration)
        self.assertEqual(report_bytes, self.workspace.report.read_bytes(),
                         "a header with one terminator byte is written back as it was")

    def test_argument_two_is_used_unchanged_and_replaces_a_file(self):
        target = self.workspace.root / "declaration"  # no ending added
        target.write_bytes(b"<old>" + b"content that is longer than nothing" * 1000)
        outcome = self.runner.run(self.workspace, [self.workspace.report, target])
        self.assertEqual(0, outcome.status)
        self.assertEqual([], outcome.messages)
        self.assertSampleDeclaration(target)
        self.assertNothingWritten()

    def test_relative_paths_are_taken_from_the_current_folder(self):
        outcome = self.runner.run(self.workspace, ["report.dbf", "out.xml"], cwd=self.workspace.root)
        self.assertEqual(0, outcome.status)
        self.assertSampleDeclaration(self.workspace.root / "out.xml")

    def test_markup_in_the_report_is_escaped_in_the_declaration(self):
        # Markup is escaped; a control byte and 0x98, which is no character
        # of Windows-1251 and which xmllint refuses, become '?'.
        cases = [(b"A&B<C>    ", b"A&amp;B&lt;C&gt;"),
                 (b"\x98" b"A\x01" b"B\x98" b"C   ", b"?A?B?C"),
                 (b"1234\x98" b"67890", b"1234?67890")]
        original = self.workspace.report.read_bytes()
        for tin_field, cell in cases:
            with self.subTest(tin_field):
                report = bytearray(original)
                header_length = int.from_bytes(report[8:10], "little")
                tin = header_length + 1 + 1 + 4 + 5  # record 0: flag, PERIOD, RIK, NP
                report[tin:tin + 10] = tin_field
                self.workspace.report.write_bytes(bytes(report))
                target = self.workspace.root / "out.xml"
                outcome = self.runner.run(self.workspace, [self.workspace.report, target])
                self.assertEqual(0, outcome.status)
                self.assertEqual("", xmllint_problems(target))
                self.assertIn(b'\t\t<T1RXXXXG02 ROWNUM="1">' + cell + b'</T1RXXXXG02>\r\n',
                              target.read_bytes())

    def test_a_declaration_that_cannot_be_saved_stops_the_run(self):
        cases = [self.workspace.root / "missing" / "out.xml", self.workspace.root]
        full_disk = self.runner.name == "linux" and os.path.exists("/dev/full")
        if full_disk:
            cases.append(Path("/dev/full"))
        for target in cases:
            with self.subTest(target=str(target)):
                report_before = file_state(self.workspace.report)
                outcome = self.runner.run(self.workspace, [self.workspace.report, target])
                self.assertEqual(1, outcome.status)
                self.assertMessage(outcome, "Ошибка",
                                   f"Не могу сохранить файл {self.runner.program_path(target)}.")
                self.assertEqual(report_before, file_state(self.workspace.report))
        if full_disk:
            self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode), "/dev/full is kept")

    def test_without_the_import_folder_the_default_save_fails(self):
        (self.workspace.import_folder).rmdir()
        outcome = self.runner.run(self.workspace, [self.workspace.report])
        self.assertEqual(1, outcome.status)
        self.assertEqual("Ошибка", outcome.messages[0].caption)
        self.assertRegex(outcome.messages[0].text,
                         re.compile(r"^Не могу сохранить файл C:\\opz\\xml\\\d{4}_\d{2}_\d{2}_\d{6}\.xml\.$",
                                    re.M))


if __name__ == "__main__":
    unittest.main()
