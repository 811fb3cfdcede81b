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
from test_host_data import CAPTION as HOST_CAPTION, MESSAGE_1
from test_run import EXPECTED, USAGE_CAPTION, USAGE_TEXT, file_state
from declaration_check import mask_fill_dates, xmllint_problems
from zelvor_runner import StraceRunner, Workspace, make_runner

FATAL = "Fatal error"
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
                self.assertEqual([(FATAL, INVALID)],
                                 [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
                self.assertEqual(before, file_state(other))
                self.assertSampleDeclarations(2)

    def test_a_report_that_cannot_be_opened_does_not_stop_the_next(self):
        outcome = self.runner.run(self.workspace, [self.report("a.dbf"), self.report("b.dbf"),
                                                   self.workspace.root / "gone.dbf"])
        self.assertEqual(1, outcome.status)
        self.assertEqual([(FATAL, CANNOT_OPEN)],
                         [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
        self.assertSampleDeclarations(2)

    def test_a_host_data_error_is_shown_once_and_no_report_is_opened(self):
        (self.workspace.drive_c / "OPZ" / "spr" / "SETTINGS.XML").unlink()
        reports = [self.report("a.dbf"), self.report("b.dbf"), self.report("c.dbf")]
        before = [file_state(report) for report in reports]
        outcome = self.runner.run(self.workspace, reports)
        self.assertEqual(1, outcome.status)
        self.assertEqual([(HOST_CAPTION, MESSAGE_1)],
                         [(m.caption, m.text.rstrip("\n")) for m in outcome.messages])
        self.assertEqual(before, [file_state(report) for report in reports])
        self.assertEqual([], self.workspace.declarations())

    def test_argument_two_that_may_hold_a_declaration_is_still_replaced(self):
        cases = [("an empty file", b""),
                 ("an XML file", b'<?xml version="1.0"?>\r\n<DECLAR/>\r\n'),
                 ("an XML file after white space", b"\r\n  <DECLAR/>"),
                 ("a UTF-8 XML file", b"\xef\xbb\xbf<DECLAR/>"),
                 ("a UTF-16 XML file", "\ufeff<DECLAR/>".encode("utf-16-le"))]
        for what, content in cases:
            with self.subTest(what):
                target = self.report("out.xml", content)
                outcome = self.runner.run(self.workspace,
                                          [self.workspace.report, target, self.report("b.dbf")])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                expected = (EXPECTED / "sample.xml").read_bytes()
                self.assertEqual(expected, mask_fill_dates(target.read_bytes()))
                self.assertEqual([], self.workspace.declarations())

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


class UnreadableReportTest(FaultTest):
    """Argument 2 whose bytes cannot be read to tell whether it holds XML."""

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux",
                     "Linux permissions and strace")
    def test_a_report_that_cannot_be_read_is_never_replaced(self):
        other = self.workspace.root / "b.dbf"
        sample = self.workspace.report.read_bytes()
        # A report its user may write but not read: it cannot be converted.
        other.write_bytes(sample)
        runner, binary = self.as_user()
        other.chmod(0o200)
        outcome = runner.run(self.workspace, [binary, self.workspace.report, other])
        other.chmod(0o600)
        self.assertOneMessage(outcome, 1, FATAL, CANNOT_OPEN)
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


class CommandLineConventionsTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)

    def test_help_and_version_answer_without_touching_a_file(self):
        on_windows = self.runner.name == "wine"
        cases = [("--help", USAGE_TEXT), ("-h", USAGE_TEXT), ("--version", USAGE_CAPTION + "\n")]
        if on_windows:
            cases.append(("/?", USAGE_TEXT))
        for option, answer in cases:
            with self.subTest(option):
                outcome = self.runner.run(self.workspace, [option], answers=True)
                self.assertEqual(0, outcome.status)
                if on_windows:
                    self.assertEqual([(USAGE_CAPTION, USAGE_TEXT)],
                                     [(m.caption, m.text) for m in outcome.messages])
                else:
                    self.assertEqual([], outcome.messages)
                    self.assertEqual(answer.encode("utf-8"), outcome.output)
                self.assertEqual([], self.workspace.declarations())

    @unittest.skipIf(os.environ.get("ZELVOR_RUNNER", "linux") != "linux", "Linux: standard output")
    def test_an_answer_standard_output_cannot_take_is_a_failure(self):
        for option in ("--help", "--version"):
            with self.subTest(option), open("/dev/full", "wb") as full:
                completed = subprocess.run([self.runner.binary, option], stdout=full,
                                           stderr=subprocess.PIPE)
                self.assertEqual(1, completed.returncode)

    def test_a_report_really_named_like_an_option_is_converted(self):
        for name in ("--help", "--version", "-h"):
            with self.subTest(name):
                shutil.copyfile(self.workspace.report, self.workspace.root / name)
                outcome = self.runner.run(self.workspace, [name, self.workspace.root / "out.xml"])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertTrue((self.workspace.root / "out.xml").exists())
                (self.workspace.root / "out.xml").unlink()


if __name__ == "__main__":
    unittest.main()
