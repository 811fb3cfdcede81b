"""End-to-end runs of the save: the declaration is replaced whole or not at
all, whatever stands at its path; it never goes over the report; and a
write-back of the report that fails says so."""
import os
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from declaration_check import mask_fill_dates, xmllint_problems
from test_faults import SAVE_CAPTION, FaultTest, limited_runner
from test_memory import large_report
from test_run import file_state
from zelvor_runner import REPOSITORY

LARGE_REPORT_ROWS = 99_990
KILLED_RUNS = 24
DOS_ATTRIBUTES = "user.DOSATTRIB"  # where Wine keeps the hidden and system attributes
HIDDEN_AND_SYSTEM = 0x2 | 0x4  # FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
SAMPLE_DECLARATION = Path(__file__).parent / "expected" / "sample.xml"


def listing(folder):
    return sorted(entry.name for entry in Path(folder).iterdir())


class SaveTest(FaultTest):
    def setUp(self):
        super().setUp()
        self.folder = self.workspace.root / "declarations"
        self.folder.mkdir()
        self.target = self.folder / "out.xml"

    def old_declaration(self, path=None, content=b"<old declaration/>\r\n"):
        """An existing declaration an hour old, so that any rewrite shows."""
        path = path or self.target
        path.write_bytes(content)
        stamp = time.time_ns() - 3600 * 10**9
        os.utime(path, ns=(stamp, stamp))
        return file_state(path)

    def assertSaved(self, outcome, path=None):
        """A run without a message that wrote the sample's declaration at |path|."""
        path = path or self.target
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual("", xmllint_problems(path))
        self.assertEqual(SAMPLE_DECLARATION.read_bytes(), mask_fill_dates(path.read_bytes()))

    def assertCannotSave(self, outcome, argument):
        self.assertOneMessage(outcome, 1, SAVE_CAPTION, self.cannot_save(argument))

    def run_into_pipe(self, pipe):
        """Runs a conversion into a new pipe at |pipe|; its outcome, and the
        bytes read from the pipe."""
        os.mkfifo(pipe)
        received = []
        reader = threading.Thread(target=lambda: received.append(pipe.read_bytes()), daemon=True)
        reader.start()
        outcome = self.run_zelvor(pipe)
        reader.join(60)
        return outcome, b"".join(received)

    def skipUnlessLinux(self, why):
        if self.runner.name != "linux":
            self.skipTest(why)


class ReplaceTest(SaveTest):
    def test_a_failed_save_leaves_the_old_declaration_or_none(self):
        self.skipUnlessLinux("the file size limit is set for the Linux build")
        # The disk "fills" after 1 KiB: the declaration's first write is cut
        # short, the next one fails. A large declaration's first write is
        # made while its lines are still being composed.
        runner = limited_runner(self.workspace, "RLIMIT_FSIZE", 1024)
        sample = self.workspace.report.read_bytes()
        cases = [("a new file", False, sample), ("an existing file", True, sample),
                 ("a large declaration over an existing file", True, large_report())]
        for what, existing, report in cases:
            with self.subTest(what):
                self.workspace.report.write_bytes(report)
                before = self.old_declaration() if existing else None
                folder_before = listing(self.folder)
                report_before = file_state(self.workspace.report)
                outcome = runner.run(self.workspace,
                                     [self.runner.binary, self.workspace.report, self.target])
                self.assertCannotSave(outcome, self.target)
                if existing:
                    self.assertEqual(before, file_state(self.target), "the old declaration stays")
                self.assertEqual(folder_before, listing(self.folder), "no temporary file stays")
                self.assertEqual(report_before, file_state(self.workspace.report))

    def test_a_replaced_declaration_keeps_its_permission_bits(self):
        self.skipUnlessLinux("permission bits are Linux's")
        for mode in (0o640, 0o600, 0o604):
            with self.subTest(mode=oct(mode)):
                self.old_declaration()
                self.target.chmod(mode)
                outcome = self.run_zelvor(self.target)
                self.assertSaved(outcome)
                self.assertEqual(mode, stat.S_IMODE(os.stat(self.target).st_mode))
                self.assertEqual(["out.xml"], listing(self.folder))

    def test_a_read_only_declaration_is_kept(self):
        if self.runner.name == "linux" and os.geteuid() == 0:
            self.skipTest("root may write a read-only file on Linux")
        before = self.old_declaration()
        self.target.chmod(0o444)  # Wine shows it as read-only
        outcome = self.run_zelvor(self.target)
        self.assertCannotSave(outcome, self.target)
        self.assertEqual(before, file_state(self.target))
        self.assertEqual(["out.xml"], listing(self.folder))

    def test_a_hidden_system_declaration_is_replaced_and_keeps_its_attributes(self):
        if self.runner.name != "wine":
            self.skipTest("the hidden and system attributes are Windows'")
        self.old_declaration()
        try:
            os.setxattr(self.target, DOS_ATTRIBUTES, b"0x6")
        except OSError:
            self.skipTest("this file system keeps no extended attributes")
        outcome = self.run_zelvor(self.target)
        self.assertSaved(outcome)
        kept = DOS_ATTRIBUTES in os.listxattr(self.target)
        attributes = int(os.getxattr(self.target, DOS_ATTRIBUTES), 16) if kept else 0
        self.assertEqual(HIDDEN_AND_SYSTEM, attributes & HIDDEN_AND_SYSTEM, f"{attributes:#x}")
        self.assertEqual(["out.xml"], listing(self.folder))

    def test_a_link_stays_a_link_and_the_file_it_names_is_replaced(self):
        links = self.workspace.root / "links"
        links.mkdir()
        (links / "second.xml").symlink_to("../declarations/out.xml")
        cases = [  # (what, the link's text, where it leads, a file there before)
            ("relative, to another folder", "../declarations/out.xml", self.target, True),
            ("absolute", str(self.target), self.target, True),
            ("through a second link", "second.xml", self.target, True),
        ]
        if self.runner.name == "linux":  # Wine sees no link to a missing file
            cases.append(("to a file yet to be written", "../declarations/new.xml",
                          self.folder / "new.xml", False))
        for what, text, leads_to, exists in cases:
            with self.subTest(what):
                link = links / "link.xml"
                link.unlink(missing_ok=True)
                link.symlink_to(text)
                if exists:
                    self.old_declaration(leads_to)
                outcome = self.run_zelvor(link)
                self.assertSaved(outcome, leads_to)
                self.assertTrue(link.is_symlink())
                self.assertEqual(text, os.readlink(link))
                self.assertEqual(["link.xml", "second.xml"], listing(links))
                self.assertIn(leads_to.name, listing(self.folder))
                self.assertFalse([n for n in listing(self.folder) if "zelvor" in n])

    def test_devices_and_pipes_are_written_in_place(self):
        self.skipUnlessLinux("the devices and the pipe are Linux's")
        outcome = self.run_zelvor("/dev/null")
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null is kept")

        pipe = self.folder / "pipe.xml"
        outcome, received = self.run_into_pipe(pipe)
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertTrue(stat.S_ISFIFO(os.stat(pipe).st_mode), "the pipe is kept")
        self.assertEqual(["pipe.xml"], listing(self.folder))
        self.assertEqual(SAMPLE_DECLARATION.read_bytes(), mask_fill_dates(received))

    def test_a_large_declaration_written_as_composed_is_the_one_written_whole(self):
        # Into a file, the lines go to the temporary file a few megabytes at a
        # time; into a pipe, the declaration is written whole at the end.
        self.skipUnlessLinux("the pipe is Linux's")
        self.workspace.report.write_bytes(large_report())
        outcome = self.run_zelvor(self.target)
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        outcome, received = self.run_into_pipe(self.folder / "pipe.xml")
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        spooled = mask_fill_dates(self.target.read_bytes())
        self.assertGreater(len(spooled), 30 * 2**20)
        self.assertTrue(spooled == mask_fill_dates(received), "the two differ")
        self.assertEqual(["out.xml", "pipe.xml"], listing(self.folder))

    def test_the_windows_null_device_takes_the_declaration(self):
        if self.runner.name != "wine":
            self.skipTest("NUL is Windows'")
        for device in ("NUL", r"\\.\NUL"):
            with self.subTest(device):
                outcome = self.run_zelvor(device)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual(["declarations", "drive_c", "report.dbf"],
                                 listing(self.workspace.root))


class NeverOverTheReportTest(SaveTest):
    def test_argument_two_naming_the_report_is_refused(self):
        root = self.workspace.root
        (root / "sub").mkdir()
        (root / "link.dbf").symlink_to("report.dbf")
        (self.workspace.drive_c / "w").symlink_to(root)  # C:\w\ is this folder
        spellings = [self.workspace.report, root / "sub" / ".." / "report.dbf", root / "link.dbf",
                     "C:\\W\\REPORT.DBF"]  # through drive C, in another letter case
        if self.runner.name == "linux":
            os.link(self.workspace.report, root / "hard.dbf")
            spellings.append(root / "hard.dbf")
        else:
            spellings.append(root / "REPORT.DBF")  # Windows names ignore letter case
        for argument in spellings:
            with self.subTest(str(argument)):
                root_before = listing(root)
                report_before = file_state(self.workspace.report)
                outcome = self.run_zelvor(argument)
                self.assertCannotSave(outcome, argument)
                self.assertEqual(report_before, file_state(self.workspace.report))
                self.assertEqual(root_before, listing(root))
                self.assertTrue((root / "link.dbf").is_symlink())


class WriteBackTest(SaveTest):
    def test_a_write_back_that_fails_exits_1_naming_the_report(self):
        self.skipUnlessLinux("the file size limit is set for the Linux build")
        limit = 1024
        self.assertGreater(self.workspace.report.stat().st_size, limit)
        runner = limited_runner(self.workspace, "RLIMIT_FSIZE", limit)
        outcome = runner.run(self.workspace, [self.runner.binary, self.workspace.report, "/dev/null"])
        self.assertCannotSave(outcome, self.workspace.report)


class KilledRunTest(SaveTest):
    """A large conversion stopped by SIGKILL at many moments of its save, from
    its first trace in the folder to its end: each time the old declaration
    or the whole new one, and no other declaration."""

    @classmethod
    def setUpClass(cls):
        cls.large = Path(tempfile.mkdtemp(prefix="zelvor-large.")) / "report.dbf"
        subprocess.run([sys.executable, str(REPOSITORY / "bench" / "make_report.py"),
                        str(LARGE_REPORT_ROWS), str(cls.large)], check=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.large.unlink()
        cls.large.parent.rmdir()

    def folder_state(self):
        target = os.stat(self.target)
        return listing(self.folder), target.st_size, target.st_mtime_ns

    def start_and_await_the_save(self):
        """Starts a conversion and returns it, with the time it took, once its
        save shows in the folder (a new file, or the target changed) or it
        has ended."""
        before = self.folder_state()
        started = time.monotonic()
        process = self.runner.start(self.workspace, [self.workspace.report, self.target])
        while process.poll() is None and self.folder_state() == before:
            time.sleep(0.001)
        return process, time.monotonic() - started

    def test_a_killed_run_leaves_the_old_or_the_whole_new_declaration(self):
        self.skipUnlessLinux("the runs are killed with Linux signals")
        self.workspace.report.write_bytes(self.large.read_bytes())
        old = b"<old declaration/>\r\n"
        # A whole run: the new declaration, and how long its save takes.
        self.old_declaration(content=old)
        process, _ = self.start_and_await_the_save()
        save_began = time.monotonic()
        self.assertEqual(0, process.wait(60))
        step = (time.monotonic() - save_began) / KILLED_RUNS
        new = mask_fill_dates(self.target.read_bytes())
        self.assertEqual("", xmllint_problems(self.target))

        outcomes = {"old": 0, "new": 0}
        for kill in range(-1, KILLED_RUNS + 2):  # -1: before the save begins
            self.old_declaration(content=old)
            if kill < 0:
                process = self.runner.start(self.workspace, [self.workspace.report, self.target])
                time.sleep(0.05)
            else:
                process, _ = self.start_and_await_the_save()
                time.sleep(step * kill)
            process.send_signal(signal.SIGKILL)
            process.wait(60)
            held = self.target.read_bytes()
            if held == old:
                outcomes["old"] += 1
            else:
                self.assertTrue(len(held) == len(new) and mask_fill_dates(held) == new,
                                f"kill {kill}: {len(held)} bytes, neither declaration")
                outcomes["new"] += 1
            declarations = [n for n in listing(self.folder) if n.endswith(".xml")]
            self.assertEqual(["out.xml"], declarations, f"kill {kill}")
            for name in listing(self.folder):
                if name != "out.xml":
                    self.assertRegex(name, r"^\.out\.xml\.zelvor-\d+-\d+\.tmp$")
                    (self.folder / name).unlink()
        self.assertTrue(outcomes["old"] and outcomes["new"], outcomes)


if __name__ == "__main__":
    unittest.main()
