"""End-to-end runs over paths as users type them: Cyrillic folders and file
names with the apostrophe U+02BC (which Windows-1251 lacks) opened, saved and
named in messages as typed, a report path written the Windows way, and, on
Linux, a message naming a path that is not UTF-8, and drive C found through a
Wine prefix's dosdevices/c: link."""
import os
import shutil
import unittest

from test_faults import limited_runner
from test_host_data import MESSAGE_1
from test_run import EXPECTED, file_state
from declaration_check import mask_fill_dates, xmllint_problems
from zelvor_runner import Workspace, make_runner

APOSTROPHE_NAME = "Обʼєднання"  # U+02BC between the two words' parts
SAVE_CAPTION = "Ошибка"


class PathTestCase(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)

    def assertSampleDeclaration(self, path):
        self.assertEqual("", xmllint_problems(path))
        self.assertEqual((EXPECTED / "sample.xml").read_bytes(), mask_fill_dates(path.read_bytes()))

    def assertCannotSave(self, outcome, shown_path):
        self.assertEqual(1, outcome.status)
        self.assertEqual(1, len(outcome.messages), outcome.messages)
        self.assertEqual(SAVE_CAPTION, outcome.messages[0].caption)
        self.assertEqual(f"Не могу сохранить файл {shown_path}.", outcome.messages[0].text.rstrip("\n"))


class PathTest(PathTestCase):
    def test_a_report_in_a_folder_named_with_u02bc_is_saved_under_such_a_name(self):
        folder = self.workspace.root / APOSTROPHE_NAME
        folder.mkdir()
        report = folder / "Звіт за квартал.dbf"
        shutil.move(self.workspace.report, report)
        report_bytes = report.read_bytes()
        (self.workspace.drive_c / "Звіти").mkdir()
        outcome = self.runner.run(self.workspace, [report, f"C:\\Звіти\\{APOSTROPHE_NAME}.xml"])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual([f"{APOSTROPHE_NAME}.xml"], os.listdir(self.workspace.drive_c / "Звіти"))
        self.assertSampleDeclaration(self.workspace.drive_c / "Звіти" / f"{APOSTROPHE_NAME}.xml")
        self.assertEqual(report_bytes, report.read_bytes(), "the report is written back")

    def test_a_failed_save_names_the_path_as_typed(self):
        # Both in a folder that does not exist.
        for target in (f"C:\\Звіти\\{APOSTROPHE_NAME}.xml",
                       self.workspace.root / "нема" / "декларація.xml"):
            with self.subTest(str(target)):
                report_before = file_state(self.workspace.report)
                outcome = self.runner.run(self.workspace, [self.workspace.report, target])
                shown = target if isinstance(target, str) else self.runner.program_path(target)
                self.assertCannotSave(outcome, shown)
                self.assertEqual(report_before, file_state(self.workspace.report))

    def test_a_report_path_written_the_windows_way_is_found_on_drive_c(self):
        # The folder and the file differ in letter case from the path typed.
        folder = self.workspace.drive_c / "Reports"
        folder.mkdir()
        shutil.move(self.workspace.report, folder / "Q1.DBF")
        target = self.workspace.root / "out.xml"
        outcome = self.runner.run(self.workspace, ["C:\\reports\\q1.dbf", target])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertSampleDeclaration(target)


    def test_dot_dot_at_the_root_of_drive_c_stays_there(self):
        # Climbing above drive C, and back down into its import folder.
        target = "C:\\OPZ\\..\\..\\..\\opz/xml/./x.xml"
        outcome = self.runner.run(self.workspace, [self.workspace.report, target])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertSampleDeclaration(self.workspace.import_folder / "x.xml")
        self.assertEqual(["x.xml"], os.listdir(self.workspace.import_folder))

    def test_a_report_and_a_declaration_beyond_260_characters_are_opened_and_saved(self):
        # Folders of 50 characters until the paths pass 300 characters, as
        # the program sees them; written relative to the current folder too.
        folder = self.workspace.root
        while len(self.runner.program_path(folder / "report.dbf")) <= 300:
            folder = folder / ("Звіти " + "x" * 44)
        folder.mkdir(parents=True)
        report = folder / "report.dbf"
        shutil.move(self.workspace.report, report)
        relative_folder = folder.relative_to(self.workspace.root)
        for arguments in ([report, folder / "out.xml"],
                          [str(relative_folder / "report.dbf"), str(relative_folder / "rel.xml")]):
            with self.subTest(arguments[1]):
                report_bytes = report.read_bytes()
                outcome = self.runner.run(self.workspace, arguments)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertSampleDeclaration(self.workspace.root / arguments[1])
                self.assertEqual(report_bytes, report.read_bytes(), "the report is written back")
        self.assertEqual(["out.xml", "rel.xml", "report.dbf"], sorted(os.listdir(folder)),
                         "no temporary file is left")


class WindowsPathTest(PathTestCase):
    def setUp(self):
        super().setUp()
        if self.runner.name != "wine":
            self.skipTest("a lone UTF-16 surrogate is a unit of Windows paths alone")

    def test_a_path_with_a_lone_surrogate_names_that_very_file(self):
        # Wine holds no file name with a lone surrogate: a report or a
        # declaration so named can be neither opened nor made. Beside each
        # lies the file named with U+FFFD in its place, which must be left
        # alone; the message names the path as typed.
        root = self.workspace.root
        folder = self.runner.program_path(root)
        shutil.copyfile(self.workspace.report, root / "a\ufffdb.dbf")
        (root / "a\ufffdb.xml").write_bytes(b"<old declaration/>")
        cases = [
            ([f"{folder}\\a{{D800}}b.dbf", root / "out.xml"], 1, "Fatal error",
             "Can't open DBF file!"),
            ([self.workspace.report, f"{folder}\\a{{DC00}}b.xml"], 1, SAVE_CAPTION,
             f"Не могу сохранить файл {folder}\\a\udc00b.xml."),
            ([self.workspace.report, f"{folder}\\a{{D800}}b.xml"], 1, SAVE_CAPTION,
             f"Не могу сохранить файл {folder}\\a\ud800b.xml."),
        ]
        for arguments, status, caption, text in cases:
            with self.subTest(arguments[1] if status else arguments[0]):
                before = {name: file_state(root / name)
                          for name in ("report.dbf", "a\ufffdb.dbf", "a\ufffdb.xml")}
                outcome = self.runner.run(self.workspace, arguments, with_units=True)
                self.assertEqual(status, outcome.status)
                self.assertEqual(1, len(outcome.messages), outcome.messages)
                self.assertEqual((caption, text),
                                 (outcome.messages[0].caption, outcome.messages[0].text.rstrip("\n")))
                for name, state in before.items():
                    self.assertEqual(state, file_state(root / name), name)
                self.assertFalse((root / "out.xml").exists())


class LinuxPathTest(PathTestCase):
    def setUp(self):
        super().setUp()
        if self.runner.name != "linux":
            self.skipTest("Windows takes its paths in UTF-16 and has no Wine prefix of its own")

    def test_bytes_that_are_not_utf8_show_as_question_marks(self):
        # A Windows-1251 file name, "дек.xml", in a folder that does not exist.
        target = os.fsencode(self.workspace.root / "нема") + b"/\xe4\xe5\xea.xml"
        outcome = self.runner.run(self.workspace, [self.workspace.report, target])
        self.assertCannotSave(outcome, f"{self.workspace.root / 'нема'}/???.xml")

    def test_every_message_that_names_a_file_shows_its_control_characters_as_question_marks(self):
        # C0 controls (a tab, a line end, ESC), DEL, the C1 controls U+0085
        # and U+009B (an escape in many terminals), U+2028 and U+2029: each
        # a "?", so that no name spans lines or drives the terminal.
        controls = b"a\tb\nc\x1b[2J\x7f\xc2\x85\xc2\x9b\xe2\x80\xa8\xe2\x80\xa9z"
        shown = "a?b?c?[2J?????z"
        root = os.fsencode(self.workspace.root)
        report = root + b"/" + controls + b".dbf"
        with_zero_terminator = bytearray(self.workspace.report.read_bytes())
        header_length = int.from_bytes(with_zero_terminator[8:10], "little")
        with_zero_terminator[32 * ((header_length - 1) // 32)] = 0  # the write-back writes there
        with open(report, "wb") as copy:
            copy.write(with_zero_terminator)
        folder = self.workspace.root
        cases = [
            ("the save", [self.workspace.report, root + b"/" + controls + b"/out.xml"], {},
             None, "Ошибка", f"Не могу сохранить файл {folder}/{shown}/out.xml."),
            ("the write-back", [report, "/dev/null"], {}, "RLIMIT_FSIZE", "Ошибка",
             f"Не могу сохранить файл {folder}/{shown}.dbf."),
            ("drive C", [self.workspace.report],
             {"ZELVOR_DRIVE_C": os.fsdecode(root + b"/" + controls)}, None, "Ошибка",
             f"{MESSAGE_1}\nDrive C is {folder}/{shown}; "
             "set ZELVOR_DRIVE_C (or WINEPREFIX) to choose another."),
            ("an unknown option", [b"--" + controls], {}, None,
             f"zelvor: unknown option '--{shown}'", "Try 'zelvor --help'."),
        ]
        for what, arguments, environment, limit, caption, text in cases:
            with self.subTest(what):
                runner = self.runner
                if limit:
                    runner = limited_runner(self.workspace, limit, 0)
                    arguments = [self.runner.binary, *arguments]
                outcome = runner.run(self.workspace, arguments, environment=environment)
                self.assertEqual(1, outcome.status)
                self.assertEqual([(caption, text)],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])

    def test_drive_c_is_where_the_wine_prefix_link_points(self):
        prefix = self.workspace.root / "prefix"
        (prefix / "dosdevices").mkdir(parents=True)
        (prefix / "drive_c").mkdir()  # not this prefix's drive C: the link says where it is
        (prefix / "dosdevices" / "c:").symlink_to(os.path.relpath(self.workspace.drive_c,
                                                                   prefix / "dosdevices"))
        outcome = self.runner.run(self.workspace, [self.workspace.report],
                                  environment={"ZELVOR_DRIVE_C": None, "WINEPREFIX": str(prefix)})
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        [declaration] = self.workspace.declarations()
        self.assertSampleDeclaration(declaration)
        self.assertEqual([], os.listdir(prefix / "drive_c"))


if __name__ == "__main__":
    unittest.main()
