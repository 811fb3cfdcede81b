"""End-to-end runs of the ways Zelvor is started besides one report: several
reports at once (dropped on the program together), and --help and --version."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import machine_can
from test_faults import CANNOT_OPEN, INVALID, FaultTest
from test_memory import make_report
from test_host_data import CAPTION as HOST_CAPTION, settings_missing
from test_run import EXPECTED, USAGE_CAPTION, USAGE_TEXT, file_state
from declaration_check import mask_fill_dates, xmllint_problems
from zelvor_runner import StraceRunner, Workspace, make_runner

FATAL = "Fatal error"
SAVE_CAPTION = "Ошибка"
# A dBase III memo file: the next free block, then zeros to the end of its block.
MEMO = b"\x02\x00\x00\x00" + bytes(508)


class SeveralReportsTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)
        self.sample = self.workspace.report.read_bytes()

    def report(self, name, content=None):
        path = self.workspace.root / name
        path.write_bytes(self.sample if content is None else content)
        return path

    def assertSampleDeclarations(self, count):
        declarations = self.workspace.declarations()
        self.assertEqual(count, len(declarations), declarations)
        expected = (EXPECTED / "sample.xml").read_bytes()
        for declaration in declarations:
            self.assertEqual("", xmllint_problems(declaration))
            self.assertEqual(expected, mask_fill_dates(declaration.read_bytes()))

    def test_reports_dropped_together_each_get_their_own_declaration(self):
        a, b = self.report("a.dbf"), self.report("b.dbf")
        for what, arguments in [("two", [a, b]), ("three, one named twice", [a, b, a])]:
            with self.subTest(what):
                for old in self.workspace.declarations():
                    old.unlink()
                outcome = self.runner.run(self.workspace, arguments)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertSampleDeclarations(len(arguments))
                self.assertEqual(self.sample, a.read_bytes())
                self.assertEqual(self.sample, b.read_bytes())

    def test_a_file_dropped_with_a_report_is_kept_and_the_run_fails(self):
        for what, content in [("its memo file", MEMO), ("a text file", b"notes\r\n"),
                              ("a damaged report", self.sample[:40])]:
            with self.subTest(what):
                for old in self.workspace.declarations():
                    old.unlink()
                a = self.report("a.dbf")
                other = self.report("other.dbt", content)
                before = file_state(other)
                outcome = self.runner.run(self.workspace, [a, other, self.report("b.dbf")])
                self.assertEqual(1, outcome.status)
                self.assertEqual([(FATAL, f"{INVALID}\n{self.runner.program_path(other)}")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertEqual(before, file_state(other))
                self.assertSampleDeclarations(2)

    def test_a_report_that_cannot_be_opened_does_not_stop_the_next(self):
        gone = self.workspace.root / "gone.dbf"
        outcome = self.runner.run(self.workspace, [self.report("a.dbf"), self.report("b.dbf"), gone])
        self.assertEqual(1, outcome.status)
        self.assertEqual([(FATAL, f"{CANNOT_OPEN}\n{self.runner.program_path(gone)}")],
                         [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
        self.assertSampleDeclarations(2)

    def test_each_message_names_its_report_below_its_text(self):
        # The names as given, relative to the current folder: a message
        # shows each exactly as typed.
        self.report("a.dbf")
        self.report("b.dbf")
        self.report("bad.dbf", self.sample[:40])
        outcome = self.runner.run(self.workspace, ["a.dbf", "bad.dbf", "gone.dbf", "b.dbf"])
        self.assertEqual(1, outcome.status)
        self.assertEqual([(FATAL, f"{INVALID}\nbad.dbf"), (FATAL, f"{CANNOT_OPEN}\ngone.dbf")],
                         [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
        self.assertSampleDeclarations(2)

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux",
                     "Linux: a name with line ends")
    def test_a_name_with_line_ends_stays_on_its_one_line(self):
        # A name that spans lines would read as another report's name, or as
        # a message of its own; each control character shows as "?".
        self.report("a.dbf")
        self.report("b.dbf")
        forged = "gone\nFatal error\nCan't open DBF file!\nb.dbf"
        for name, shown in [(forged, "gone?Fatal error?Can't open DBF file!?b.dbf"),
                            ("x\r\ny\t\x7f.dbf", "x??y??.dbf"),
                            ("C1 \x85\x9b2J \u2028\u2029.dbf", "C1 ??2J ??.dbf")]:
            with self.subTest(shown):
                for old in self.workspace.declarations():
                    old.unlink()
                outcome = self.runner.run(self.workspace, ["a.dbf", name, "b.dbf"])
                self.assertEqual(1, outcome.status)
                self.assertEqual([(FATAL, f"{CANNOT_OPEN}\n{shown}")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertSampleDeclarations(2)

    def test_each_failed_save_names_its_report_below_its_text(self):
        self.workspace.import_folder.rmdir()
        names = ["a.dbf", "b.dbf"]
        for name in names:
            self.report(name)
        outcome = self.runner.run(self.workspace, names)
        self.assertEqual(1, outcome.status)
        self.assertEqual([SAVE_CAPTION] * 2, [m.caption for m in outcome.messages])
        for message, name in zip(outcome.messages, names):
            self.assertRegex(message.text.rstrip("\n"), r"^Не могу сохранить файл "
                             r"C:\\opz\\xml\\\d{4}_\d{2}_\d{2}_\d{6}\.xml\.\n" + name + "$")

    def test_argument_two_named_like_a_report_is_a_report(self):
        # In any letter case, missing, empty or holding XML: never replaced.
        for name, content, message in [("gone.dbf", None, CANNOT_OPEN),
                                       ("empty.DBF", b"", INVALID),
                                       ("old.Dbf", b"<?xml version=\"1.0\"?><DECLAR/>", INVALID)]:
            with self.subTest(name):
                for old in self.workspace.declarations():
                    old.unlink()
                self.report("a.dbf")
                self.report("b.dbf")
                if content is not None:
                    self.report(name, content)
                outcome = self.runner.run(self.workspace, ["a.dbf", name, "b.dbf"])
                self.assertEqual(1, outcome.status)
                self.assertEqual([(FATAL, f"{message}\n{name}")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertSampleDeclarations(2)
                if content is not None:
                    self.assertEqual(content, (self.workspace.root / name).read_bytes())
                else:
                    self.assertFalse((self.workspace.root / name).exists())

    def test_argument_two_named_like_a_report_with_what_windows_drops_is_a_report(self):
        # Windows drops the dots and blanks that end a name, and a last ".":
        # "b.dbf." is b.dbf there, which no declaration may take.
        names = ["b.dbf.", "b.dbf ", "B.DBF. ."]
        if self.runner.name == "wine":
            names.append("b.dbf\\.")
        for name in names:
            with self.subTest(name):
                for old in self.workspace.declarations():
                    old.unlink()
                self.report("a.dbf")
                self.report("c.dbf")
                outcome = self.runner.run(self.workspace, ["a.dbf", name, "c.dbf"])
                self.assertEqual(1, outcome.status)
                self.assertEqual([(FATAL, f"{CANNOT_OPEN}\n{name}")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertSampleDeclarations(2)
                self.assertEqual([], [p.name for p in self.workspace.root.glob("[bB]*")])

    def test_argument_two_named_like_a_report_that_is_the_report_itself_is_no_save(self):
        spellings = ["./report.dbf"]
        if self.runner.name == "linux":
            (self.workspace.root / "same.dbf").symlink_to("report.dbf")
            spellings.append("same.dbf")
        before = file_state(self.workspace.report)
        for spelling in spellings:
            with self.subTest(spelling):
                outcome = self.runner.run(self.workspace, ["report.dbf", spelling])
                self.assertEqual(1, outcome.status)
                self.assertEqual([(SAVE_CAPTION, f"Не могу сохранить файл {spelling}.")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertEqual(before, file_state(self.workspace.report))
                self.assertEqual([], self.workspace.declarations())

    def test_a_well_formed_report_is_kept_whatever_its_first_byte(self):
        # The version byte of a table is not interpreted: '<' there, or a
        # blank, still begins a report, which a declaration never replaces.
        for first in (b"<", b" ", b"\xef"):
            with self.subTest(first):
                for old in self.workspace.declarations():
                    old.unlink()
                second = self.report("second", first + self.sample[1:])
                outcome = self.runner.run(self.workspace, [self.workspace.report, second])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual(first + self.sample[1:], second.read_bytes())
                self.assertSampleDeclarations(2)

    def test_a_host_data_error_is_shown_once_and_no_report_is_opened(self):
        (self.workspace.drive_c / "OPZ" / "spr" / "SETTINGS.XML").unlink()
        reports = [self.report("a.dbf"), self.report("b.dbf"), self.report("c.dbf")]
        before = [file_state(report) for report in reports]
        outcome = self.runner.run(self.workspace, reports)
        self.assertEqual(1, outcome.status)
        self.assertEqual([(HOST_CAPTION, settings_missing(self.runner, self.workspace.drive_c))],
                         [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
        self.assertEqual(before, [file_state(report) for report in reports])
        self.assertEqual([], self.workspace.declarations())

    def test_argument_two_that_may_hold_a_declaration_is_still_replaced(self):
        # Of two arguments only: three or more are files dropped together.
        cases = [("an empty file", b""),
                 ("an XML file", b'<?xml version="1.0"?>\r\n<DECLAR/>\r\n'),
                 ("an XML file after white space", b"\r\n  <DECLAR/>"),
                 ("a UTF-8 XML file", b"\xef\xbb\xbf<DECLAR/>"),
                 ("a UTF-16 XML file", "\ufeff<DECLAR/>".encode("utf-16-le")),
                 ("an XML file after more blanks than are looked at",
                  b" " * 5000 + b"<DECLAR/>"),
                 ("a file of blanks only", b" \r\n" * 2000)]
        for what, content in cases:
            with self.subTest(what):
                target = self.report("out.xml", content)
                outcome = self.runner.run(self.workspace, [self.workspace.report, target])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                expected = (EXPECTED / "sample.xml").read_bytes()
                self.assertEqual(expected, mask_fill_dates(target.read_bytes()))
                self.assertEqual([], self.workspace.declarations())

    def test_an_old_declaration_dropped_with_reports_is_kept_and_each_report_converted(self):
        # Explorer passes every selected file: "zelvor.exe 1df-1.dbf 1df.xml
        # 1df-2.dbf". Of three or more arguments each is a report; the old
        # declaration gets the message opening it as a report gives, named
        # below it, and is never written.
        xml = b'<?xml version="1.0" encoding="windows-1251"?>\r\n<DECLAR/>\r\n'
        cases = [("an XML file second", "1df.xml", xml, 1, INVALID),
                 ("an XML file last", "1df.xml", xml, 2, INVALID),
                 ("an XML file first", "1df.xml", xml, 0, INVALID),
                 ("an empty file", "empty.xml", b"", 1, INVALID),
                 ("XML after 5,000 blanks", "blanks.xml", b" " * 5000 + b"<DECLAR/>", 1, INVALID),
                 ("a path that names nothing", "gone.xml", None, 1, CANNOT_OPEN),
                 ("a path that names nothing, of four", "gone.xml", None, 3, CANNOT_OPEN)]
        for what, name, content, place, message in cases:
            with self.subTest(what):
                for old in self.workspace.declarations():
                    old.unlink()
                arguments = ["1df-1.dbf", "1df-2.dbf"]
                for report in arguments:
                    self.report(report)
                if place == 3:
                    arguments.append("1df-1.dbf")
                arguments.insert(place, name)
                other = self.workspace.root / name
                if content is not None:
                    self.report(name, content)
                    os.utime(other, ns=(10**18, 10**18))
                    before = file_state(other)
                outcome = self.runner.run(self.workspace, arguments)
                self.assertEqual(1, outcome.status)
                self.assertEqual([(FATAL, f"{message}\n{name}")],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertSampleDeclarations(len(arguments) - 1)
                if content is None:
                    self.assertFalse(other.exists())
                else:
                    self.assertEqual(before, file_state(other))

    @unittest.skipUnless(os.environ.get("ZELVOR_RUNNER", "linux") == "linux" and os.geteuid() == 0,
                         "an overlay is mounted by root on Linux")
    @machine_can.skip_unless(machine_can.mount)
    def test_a_report_named_through_an_overlays_upper_folder_is_kept(self):
        # The merged and the upper name report different devices, so no
        # same-file check sees that they are one report: it is a report
        # because it holds no XML.
        root = self.workspace.root
        for name in ("lower", "upper", "work", "merged"):
            (root / name).mkdir()
        self.report("upper/r.dbf")
        mounted = subprocess.run(
            ["mount", "-t", "overlay", "overlay", "-o",
             f"lowerdir={root / 'lower'},upperdir={root / 'upper'},workdir={root / 'work'}",
             str(root / "merged")], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest(f"no overlay here: {mounted.stderr.decode().strip()}")
        self.addCleanup(subprocess.run, ["umount", str(root / "merged")])
        outcome = self.runner.run(self.workspace, [root / "merged" / "r.dbf", root / "upper" / "r.dbf"])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual(self.sample, (root / "upper" / "r.dbf").read_bytes())
        self.assertSampleDeclarations(2)


class ArgumentTwoTest(FaultTest):
    """Argument 2 of two: what it names decides whether it is a report or the
    declaration's path."""

    def assertCannotSaveUntouched(self, target):
        before = file_state(self.workspace.report)
        outcome = self.runner.run(self.workspace, ["report.dbf", target])
        self.assertOneMessage(outcome, 1, SAVE_CAPTION, f"Не могу сохранить файл {target}.")
        self.assertEqual(before, file_state(self.workspace.report))
        self.assertNoDeclaration()

    def test_a_path_that_can_name_nothing_is_the_declarations_and_its_save_fails(self):
        # A path through the report as if it were a folder (ENOTDIR), a name
        # too long for any file (ENAMETOOLONG), a loop of links (ELOOP): no
        # report is there to keep, and the save says it cannot save there.
        cases = [("through a file", "report.dbf/x.xml"),
                 ("a name too long", "x" * 300 + ".xml")]
        if self.runner.name == "linux":
            (self.workspace.root / "loop1.xml").symlink_to("loop2.xml")
            (self.workspace.root / "loop2.xml").symlink_to("loop1.xml")
            cases.append(("a loop of links", "loop1.xml"))
        for what, target in cases:
            with self.subTest(what):
                self.assertCannotSaveUntouched(target)

    def test_a_link_whose_target_is_named_like_a_report_is_a_report(self):
        # "ln -s e.dbf l.xml": the save would replace e.dbf, where the links
        # lead. A .dbf there, empty or holding XML, is a report as its own
        # name would make it, and is kept. Under Wine too, which follows the
        # links; a link to nothing opens to no file there, and is kept as the
        # declaration's path that cannot be saved.
        root = self.workspace.root
        (root / "old.dbf").write_bytes(b'<?xml version="1.0"?><DECLAR/>')
        (root / "e.dbf").write_bytes(b"")
        (root / "sub").mkdir()
        (root / "sub" / "to_old.xml").symlink_to("../old.dbf")
        (root / "via.xml").symlink_to("sub/to_old.xml")
        cases = [("to an empty file", "l.xml", "e.dbf", INVALID),
                 ("to XML, through two links", "via.xml", None, INVALID)]
        if self.runner.name == "linux":
            cases.append(("to nothing", "g.xml", "gone.DBF", CANNOT_OPEN))
        for what, link, target, message in cases:
            with self.subTest(what):
                for old in self.workspace.declarations():
                    old.unlink()
                if target:
                    (root / link).symlink_to(target)
                kept = {path: file_state(path) for path in (root / "old.dbf", root / "e.dbf")}
                outcome = self.runner.run(self.workspace, ["report.dbf", link])
                self.assertOneMessage(outcome, 1, FATAL, f"{message}\n{link}")
                self.assertEqual(kept, {path: file_state(path) for path in kept})
                self.assertFalse((root / "gone.DBF").exists())
                self.assertEqual(1, len(self.workspace.declarations()))
        if self.runner.name != "linux":
            for old in self.workspace.declarations():
                old.unlink()
            (root / "g.xml").symlink_to("gone.DBF")
            self.assertCannotSaveUntouched("g.xml")
            self.assertEqual("gone.DBF", os.readlink(root / "g.xml"))
            self.assertFalse((root / "gone.DBF").exists())

    def test_a_table_beginning_with_lt_longer_than_is_looked_at_is_a_report(self):
        # Its first 4,096 bytes do not hold it whole: it is a well-formed
        # table by its length as a file, and kept.
        table = b"<" + make_report(100)[1:]
        self.assertGreater(len(table), 9000)
        second = self.workspace.root / "second"
        second.write_bytes(table)
        outcome = self.runner.run(self.workspace, ["report.dbf", second])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual(table, second.read_bytes())
        self.assertEqual(2, len(self.workspace.declarations()))


class UnreadableReportTest(FaultTest):
    """Argument 2 whose bytes cannot be read to tell whether it holds XML."""

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux",
                     "Linux permissions and strace")
    def test_a_report_that_cannot_be_read_is_never_replaced(self):
        # Named so that only what it holds could tell (a name ending in .dbf
        # is a report's anyway).
        other = self.workspace.root / "second"
        sample = self.workspace.report.read_bytes()
        # A report its user may write but not read: it cannot be converted.
        other.write_bytes(sample)
        runner, binary = self.as_user()
        other.chmod(0o200)
        outcome = runner.run(self.workspace, [binary, self.workspace.report, other])
        other.chmod(0o600)
        self.assertOneMessage(outcome, 1, FATAL, f"{CANNOT_OPEN}\n{other}")
        self.assertEqual(sample, other.read_bytes())
        self.assertEqual(1, len(self.workspace.declarations()))
        # An I/O error while it is looked at (opened, asked what it is, its
        # start read): it is converted as a report, its call then sound.
        strace = StraceRunner()
        for call in ("openat", "%fstat", "pread64"):
            with self.subTest(call):
                for declaration in self.workspace.declarations():
                    declaration.unlink()
                other.write_bytes(sample)
                outcome = strace.run(self.workspace, [
                    "-f", "-o", self.workspace.root / "trace", "-P", other, "-e", f"trace={call}",
                    "-e", f"inject={call}:error=EIO:when=1", self.runner.binary,
                    self.workspace.report, other])
                self.assertIn("(INJECTED)", (self.workspace.root / "trace").read_text())
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual(sample, other.read_bytes())
                self.assertEqual(2, len(self.workspace.declarations()))


    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux", "Linux permissions")
    def test_a_file_in_a_folder_its_user_may_not_search_is_a_report(self):
        # What locked/x.xml holds cannot be told (EACCES): it may be a report,
        # so it is one, and gets its message; never a path that names
        # nothing, which the save would try.
        locked = self.workspace.root / "locked"
        locked.mkdir()
        (locked / "x.xml").write_bytes(self.workspace.report.read_bytes())
        runner, binary = self.as_user()
        locked.chmod(0o600)
        self.addCleanup(locked.chmod, 0o700)
        outcome = runner.run(self.workspace, [binary, "report.dbf", "locked/x.xml"])
        self.assertOneMessage(outcome, 1, FATAL, f"{CANNOT_OPEN}\nlocked/x.xml")
        self.assertEqual(1, len(self.workspace.declarations()))

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux", "strace")
    def test_a_file_that_can_be_neither_opened_nor_asked_what_it_is_is_a_report(self):
        # Its first open and its first stat (of the path; an open file is
        # asked through its descriptor) fail with EIO: what it is cannot be
        # told, so it is a report, converted once the calls are sound again,
        # never a path that names nothing, replaced by a declaration. Named
        # so that only what it holds could tell.
        other = self.workspace.root / "second"
        sample = self.workspace.report.read_bytes()
        other.write_bytes(sample)
        trace = self.workspace.root / "trace"
        outcome = StraceRunner().run(self.workspace, [
            "-f", "-o", trace, "-P", other, "-e", "trace=openat,newfstatat,statx",
            "-e", "inject=openat:error=EIO:when=1", "-e", "inject=newfstatat,statx:error=EIO:when=1",
            self.runner.binary, self.workspace.report, other])
        injected = [line for line in trace.read_text().splitlines() if "(INJECTED)" in line]
        self.assertEqual(["openat", "stat"], [call.split("(")[0].split()[-1].replace("newfstatat", "stat")
                                               .replace("statx", "stat") for call in injected])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual(sample, other.read_bytes())
        self.assertEqual(2, len(self.workspace.declarations()))


class CommandLineConventionsTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)

    def test_help_and_version_answer_without_touching_a_file(self):
        on_windows = self.runner.name == "wine"
        cases = [("--help", None), ("-h", None), ("--version", USAGE_CAPTION + "\n")]
        if on_windows:
            cases.append(("/?", USAGE_TEXT))
        answers = {}
        for option, answer in cases:
            with self.subTest(option):
                outcome = self.runner.run(self.workspace, [option], answers=True)
                self.assertEqual(0, outcome.status)
                if on_windows:
                    self.assertEqual([(USAGE_CAPTION, USAGE_TEXT)],
                                     [(m.caption, m.text) for m in outcome.messages])
                else:
                    self.assertEqual([], outcome.messages)
                    answers[option] = outcome.output.decode("utf-8")
                    if answer is not None:
                        self.assertEqual(answer, answers[option])
                self.assertEqual([], self.workspace.declarations())
        if not on_windows:
            self.assertLinuxHelp(answers["--help"])
            self.assertEqual(answers["--help"], answers["-h"])

    def assertLinuxHelp(self, help_text):
        """The Linux build's help: its forms, where OPZ's files are, the exit
        statuses and the man page, in 25 to 35 lines under 80 columns."""
        lines = help_text.splitlines()
        self.assertTrue(help_text.endswith("\n"))
        self.assertTrue(25 <= len(lines) <= 35, len(lines))
        self.assertEqual([], [line for line in lines if len(line) >= 80])
        self.assertTrue(lines[0].startswith("Usage: zelvor report.dbf [declaration.xml]"), lines[0])
        for needed in ("zelvor report.dbf report.dbf...", "--help", "-h", "--version", ".dbf",
                       "ZELVOR_DRIVE_C", "WINEPREFIX", "~/.wine/drive_c",
                       "C:\\OPZ\\spr\\SETTINGS.XML", "C:\\OPZ\\spr\\spr_sti.xml",
                       "C:\\opz\\xml\\", "See zelvor(1): man zelvor"):
            self.assertIn(needed, help_text)
        self.assertRegex(help_text, r"(?m)^ +0 +success")
        self.assertRegex(help_text, r"(?m)^ +1 +any failure")
        self.assertNotIn("zelvor.exe", help_text)

    def test_an_unknown_option_is_refused_before_anything_is_read(self):
        # The settings file is missing: a run that read the host data would
        # say so. A lone "-" is no option but a report's path, as is an
        # unknown option on Windows.
        (self.workspace.drive_c / "OPZ" / "spr" / "SETTINGS.XML").unlink()
        on_linux = self.runner.name == "linux"
        host_message = (HOST_CAPTION, settings_missing(self.runner, self.workspace.drive_c))
        for argument, further in [("--bogus", []), ("-x", ["out.xml"]), ("--", []),
                                  ("-", ["out.xml"])]:
            with self.subTest(argument):
                before = sorted(self.workspace.root.rglob("*"))
                outcome = self.runner.run(self.workspace, [argument, *further])
                self.assertEqual(1, outcome.status)
                if on_linux and argument != "-":
                    self.assertEqual([(f"zelvor: unknown option '{argument}'",
                                       "Try 'zelvor --help'.\n")],
                                     [(m.caption, m.text) for m in outcome.messages])
                else:
                    self.assertEqual([host_message],
                                     [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertEqual(before, sorted(self.workspace.root.rglob("*")))

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux", "Linux: SIGPIPE")
    def test_a_pipe_whose_reader_has_gone_is_a_failure_never_a_death_by_signal(self):
        # The answers go to standard output, the usage message and the
        # refusal of an unknown option to standard error. subprocess gives
        # Zelvor SIGPIPE at its default, as a shell does.
        for arguments, stream in [(["--help"], "stdout"), (["-h"], "stdout"),
                                  (["--version"], "stdout"), ([], "stderr"),
                                  (["--bogus"], "stderr")]:
            with self.subTest(arguments=arguments):
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    completed = subprocess.run(
                        [self.runner.binary, *arguments], stdin=subprocess.DEVNULL,
                        env={**os.environ, "ZELVOR_DRIVE_C": str(self.workspace.drive_c)},
                        **{stream: writer}, timeout=30)
                finally:
                    os.close(writer)
                self.assertEqual(1, completed.returncode)

    def test_an_option_is_read_only_from_argument_one(self):
        outcome = self.runner.run(self.workspace, ["report.dbf", "--version"])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        declaration = (self.workspace.root / "--version").read_bytes()
        self.assertEqual((EXPECTED / "sample.xml").read_bytes(), mask_fill_dates(declaration))
        self.assertEqual([], self.workspace.declarations())

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux", "Linux: standard output")
    def test_an_answer_standard_output_cannot_take_is_a_failure(self):
        for option in ("--help", "--version"):
            with self.subTest(option), open("/dev/full", "wb") as full:
                completed = subprocess.run([self.runner.binary, option], stdout=full,
                                           stderr=subprocess.PIPE)
                self.assertEqual(1, completed.returncode)

    def test_a_report_really_named_like_an_option_is_converted(self):
        for name in ("--help", "--version", "-h", "--bogus"):
            with self.subTest(name):
                shutil.copyfile(self.workspace.report, self.workspace.root / name)
                outcome = self.runner.run(self.workspace, [name, self.workspace.root / "out.xml"])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertTrue((self.workspace.root / "out.xml").exists())
                (self.workspace.root / "out.xml").unlink()


if __name__ == "__main__":
    unittest.main()
