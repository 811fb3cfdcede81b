"""End-to-end runs of the save: the declaration is replaced whole or not at
all, whatever stands at its path; it never goes over the report; and a
write-back of the report that fails says so."""
import datetime
import os
import re
import shutil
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
from test_faults import SAVE_CAPTION, FaultTest, limited_runner, shell_runner
from test_memory import large_report, make_report
from test_run import file_state
from zelvor_runner import REPOSITORY, LinuxRunner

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

    def run_into_pipe(self, pipe, meanwhile=lambda: None):
        """Runs a conversion into a new pipe at |pipe|; its outcome, and the
        bytes read from the pipe. |meanwhile| is called once the run has
        opened the pipe (the open of its reading end waits for that), before
        anything is read: the run has opened and read its report by then, and
        waits to save."""
        os.mkfifo(pipe)
        received = []

        def read():
            with open(pipe, "rb") as reading_end:
                meanwhile()
                received.append(reading_end.read())

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        outcome = self.run_zelvor(pipe)
        reader.join(60)
        return outcome, b"".join(received)

    def run_traced(self, options, *arguments):
        """Runs the Linux build under strace with |options|, its trace in the
        file "trace"; a sanitizer build checks no leaks there (LeakSanitizer
        cannot work under ptrace)."""
        strace = LinuxRunner(binary=shutil.which("strace") or "strace")
        return strace.run(
            self.workspace,
            ["-f", "-o", self.workspace.root / "trace", *options, self.runner.binary,
             self.workspace.report, *arguments],
            environment={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})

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

    def test_a_declaration_takes_the_old_files_mode_or_0666_less_the_umask(self):
        self.skipUnlessLinux("permission bits are Linux's")
        cases = [  # (umask, the old file's mode or None, the declaration's mode)
            (0o077, None, 0o600), (0o022, None, 0o644),
            (0o077, 0o640, 0o640), (0o022, 0o600, 0o600), (0o022, 0o604, 0o604),
            (0o077, 0o2664, 0o2664), (0o077, 0o1644, 0o1644), (0o077, 0o4755, 0o4755),
        ]
        for umask, old_mode, mode in cases:
            with self.subTest(umask=oct(umask), old_mode=old_mode and oct(old_mode)):
                self.target.unlink(missing_ok=True)
                if old_mode is not None:
                    self.old_declaration()
                    self.target.chmod(old_mode)
                runner = shell_runner(self.workspace, "with_umask", f"umask {umask:o}")
                outcome = runner.run(self.workspace,
                                     [self.runner.binary, self.workspace.report, self.target])
                self.assertSaved(outcome)
                self.assertEqual(oct(mode), oct(stat.S_IMODE(os.stat(self.target).st_mode)))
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

    def test_the_standard_output_named_by_any_of_its_paths_takes_the_declaration(self):
        # The links lead to "pipe:[...]", which is no path: what the path
        # opens to decides.
        self.skipUnlessLinux("these paths are Linux's")
        for path in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"):
            with self.subTest(path):
                report_before = file_state(self.workspace.report)
                completed = subprocess.run(
                    ["/bin/sh", "-c", '"$@" | cat', "sh", self.runner.binary,
                     self.workspace.report, path],
                    cwd=self.workspace.root, env=LinuxRunner._environment(self.workspace),
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((0, b""), (completed.returncode, completed.stderr))
                self.assertEqual(SAMPLE_DECLARATION.read_bytes(), mask_fill_dates(completed.stdout))
                self.assertNotEqual(report_before, file_state(self.workspace.report),
                                    "the report is written back")
                self.age_report()

    def test_a_pipe_whose_reader_has_gone_is_a_failed_save(self):
        # From a shell SIGPIPE is at its default: the write must fail with
        # the message, not end the run without a word.
        self.skipUnlessLinux("the pipes and their signal are Linux's")
        fifo = self.folder / "pipe.xml"
        os.mkfifo(fifo)
        cases = [  # (what, report, target, the reader of the pipe)
            ("standard output, its reader closed before the run",
             self.workspace.report.read_bytes(), "/dev/stdout", None),
            ("a named pipe whose reader stops after 100 bytes", large_report(), fifo,
             ["head", "-c", "100", fifo]),
        ]
        for what, report, target, reader in cases:
            with self.subTest(what):
                self.workspace.report.write_bytes(report)
                self.age_report()
                report_before = file_state(self.workspace.report)
                read_end, write_end = os.pipe()
                os.close(read_end)
                head = reader and subprocess.Popen(reader, stdout=subprocess.DEVNULL)
                zelvor = subprocess.Popen(
                    ["/bin/sh", "-c", 'exec "$@"', "sh", self.runner.binary,
                     self.workspace.report, target],
                    cwd=self.workspace.root, env=LinuxRunner._environment(self.workspace),
                    stdout=write_end, stderr=subprocess.PIPE)
                os.close(write_end)
                _, stderr = zelvor.communicate(timeout=60)
                if head:
                    head.wait(60)
                messages = LinuxRunner._messages(stderr.decode("utf-8"))
                self.assertEqual(1, zelvor.returncode)
                self.assertEqual([(SAVE_CAPTION, f"Не могу сохранить файл {target}.\n")],
                                 [(m.caption, m.text) for m in messages])
                self.assertEqual(report_before, file_state(self.workspace.report))
                self.assertEqual(["pipe.xml"], listing(self.folder))

    def test_a_file_named_through_the_device_namespace_is_replaced_whole(self):
        if self.runner.name != "wine":
            self.skipTest("\\\\.\\ paths are Windows'")
        self.old_declaration(content=b"<old declaration/>" * 10_000)  # longer than the new one
        outcome = self.run_zelvor("\\\\.\\" + self.runner.program_path(self.target))
        self.assertSaved(outcome)
        self.assertEqual(["out.xml"], listing(self.folder))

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


class SaveOrderTest(SaveTest):
    """The system calls of a save, watched by strace on the Linux build."""

    def test_the_temporary_file_takes_its_mode_and_is_flushed_before_the_rename(self):
        self.skipUnlessLinux("the calls are Linux's")
        self.old_declaration()
        self.target.chmod(0o640)
        outcome = self.run_traced(
            ["-e", "trace=openat,fchmod,fsync,renameat,renameat2,unlinkat"], self.target)
        self.assertSaved(outcome)
        # Each call without its process number and the padding before its result.
        calls = [re.sub(r"\s+= ", " = ", re.sub(r"^\d+ +", "", line))
                 for line in (self.workspace.root / "trace").read_text().splitlines()]

        def index_of(pattern):
            found = [i for i, call in enumerate(calls) if re.fullmatch(pattern, call)]
            self.assertEqual(1, len(found), f"{pattern} in:\n" + "\n".join(calls))
            return found[0]

        folder = re.escape(str(self.folder))
        opened = calls[index_of(rf'openat\(AT_FDCWD, "{folder}/?", O_RDONLY\|.*O_DIRECTORY.*\) = \d+')]
        folder_fd = opened.rsplit(" ", 1)[1]
        temporary = r"\.out\.xml\.zelvor-\d+-\d+\.tmp"
        created = calls[index_of(
            rf'openat\({folder_fd}, "{temporary}", O_WRONLY\|O_CREAT\|O_EXCL.*, 0600\) = \d+')]
        temporary_fd = created.rsplit(" ", 1)[1]
        order = [
            index_of(rf"openat\({folder_fd}, .*0600\) = {temporary_fd}"),
            index_of(rf"fchmod\({temporary_fd}, 0640\) = 0"),
            index_of(rf"fsync\({temporary_fd}\) = 0"),
            index_of(rf'renameat2?\({folder_fd}, "{temporary}", {folder_fd}, "out\.xml"(, 0)?\) = 0'),
            index_of(rf"fsync\({folder_fd}\) = 0"),
        ]
        self.assertEqual(sorted(order), order, "\n".join(calls))


class ChangedFolderTest(SaveTest):
    def test_a_folder_renamed_during_the_run_takes_the_declaration(self):
        # The save goes on in the folder it opened: a new folder of the old
        # name, with a file planted at the temporary file's name, is left
        # alone, and no temporary file stays in the folder renamed.
        self.skipUnlessLinux("Windows refuses to rename a folder that holds an open file")
        self.workspace.report.write_bytes(large_report())
        moved = self.workspace.root / "moved"
        process = self.runner.start(self.workspace, [self.workspace.report, self.target])
        while process.poll() is None and not listing(self.folder):
            time.sleep(0.001)
        [temporary] = listing(self.folder)
        self.folder.rename(moved)
        self.folder.mkdir()
        (self.folder / temporary).write_bytes(b"planted")
        self.assertIsNone(process.poll(), "the run ended before the folder moved")
        self.assertEqual(0, process.wait(60))
        self.assertEqual(["out.xml"], listing(moved))
        self.assertEqual("", xmllint_problems(moved / "out.xml"))
        self.assertEqual([temporary], listing(self.folder))
        self.assertEqual(b"planted", (self.folder / temporary).read_bytes())


class DefaultNameTest(SaveTest):
    PLANTED_SECONDS = 120  # longer than two runs take

    def plant_declarations(self):
        """Declarations in the import folder for every second of the next two
        minutes; their contents by name, and the default name of a second
        from now."""
        start = datetime.datetime.now().replace(microsecond=0)
        stamp = lambda second: f"{start + datetime.timedelta(seconds=second):%Y_%m_%d_%H%M%S}.xml"
        planted = {stamp(second): f"declaration {second}\r\n".encode()
                   for second in range(self.PLANTED_SECONDS)}
        for name, content in planted.items():
            (self.workspace.import_folder / name).write_bytes(content)
        return planted, stamp

    def assertNewDeclarations(self, planted, new, outcome):
        folder = self.workspace.import_folder
        self.assertEqual(sorted([*planted, *new]), listing(folder))
        for name, content in planted.items():
            self.assertEqual(content, (folder / name).read_bytes(), name)
        for name in new:
            self.assertSaved(outcome, folder / name)

    def test_a_declaration_under_the_default_name_never_replaces_one(self):
        # Two runs, as in a batch, take the two seconds after those taken.
        planted, stamp = self.plant_declarations()
        for run in range(2):
            outcome = self.run_zelvor()
            self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertNewDeclarations(
            planted, [stamp(self.PLANTED_SECONDS), stamp(self.PLANTED_SECONDS + 1)], outcome)

    def test_without_a_rename_that_refuses_to_replace_a_link_takes_the_name(self):
        # A file system that lacks it (strace makes renameat2 fail so).
        self.skipUnlessLinux("the calls are Linux's")
        planted, stamp = self.plant_declarations()
        outcome = self.run_traced(["-e", "trace=renameat2,linkat",
                                   "-e", "inject=renameat2:error=EINVAL"])
        self.assertNewDeclarations(planted, [stamp(self.PLANTED_SECONDS)], outcome)
        self.assertIn("linkat(", (self.workspace.root / "trace").read_text())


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


    def test_a_report_changed_during_the_run_is_left_as_it_is_now(self):
        # Another program appends to the report, or rewrites a byte of it in
        # place, while the run saves the declaration: the write-back leaves
        # the report as that program left it, without a message. The
        # declaration (2 MB) fills the pipe, so the run waits in its save,
        # before the write-back, until the reader, after the change, reads.
        self.skipUnlessLinux("the pipe is Linux's")
        report = self.workspace.report
        sample = make_report(5000)
        report.write_bytes(sample)
        outcome = self.run_zelvor(self.target)
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        declaration = mask_fill_dates(self.target.read_bytes())
        self.assertGreater(len(declaration), 2**20, "more than a pipe holds")

        def append():
            with open(report, "ab") as other:
                other.write(b"appended by another program")

        def rewrite_a_byte():
            with open(report, "r+b") as other:
                other.seek(-2, os.SEEK_END)
                other.write(b"!")

        for what, change in [("appended", append), ("a byte rewritten", rewrite_a_byte)]:
            with self.subTest(what):
                report.write_bytes(sample)
                self.age_report()  # the rewrite in place changes its time
                left = []
                outcome, received = self.run_into_pipe(
                    self.folder / f"{what}.xml",
                    meanwhile=lambda: (change(), left.append(file_state(report))))
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual(declaration, mask_fill_dates(received))
                self.assertEqual(left, [file_state(report)])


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

    def kill_and_inspect(self, delay, old, new):
        """Kills a conversion |delay| seconds after its save shows in the
        folder (None: 50 ms after it starts) and returns which declaration
        the folder then holds, "old" or "new"; fails on anything else."""
        self.old_declaration(content=old)
        if delay is None:
            process = self.runner.start(self.workspace, [self.workspace.report, self.target])
            time.sleep(0.05)
        else:
            process, _ = self.start_and_await_the_save()
            time.sleep(delay)
        process.send_signal(signal.SIGKILL)
        process.wait(60)
        held = self.target.read_bytes()
        outcome = "old"
        if held != old:
            self.assertTrue(len(held) == len(new) and mask_fill_dates(held) == new,
                            f"kill at {delay}: {len(held)} bytes, neither declaration")
            outcome = "new"
        declarations = [n for n in listing(self.folder) if n.endswith(".xml")]
        self.assertEqual(["out.xml"], declarations, f"kill at {delay}")
        for name in listing(self.folder):
            if name != "out.xml":
                self.assertRegex(name, r"^\.out\.xml\.zelvor-\d+-\d+\.tmp$")
                (self.folder / name).unlink()
        return outcome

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
            outcomes[self.kill_and_inspect(None if kill < 0 else step * kill, old, new)] += 1
        # A machine busier than during the measured run can stretch every
        # run past the last kill: later kills, until one finds the new file.
        delay = step * (KILLED_RUNS + 2)
        while not outcomes["new"] and delay < 60:
            delay *= 2
            outcomes[self.kill_and_inspect(delay, old, new)] += 1
        self.assertTrue(outcomes["old"] and outcomes["new"], outcomes)


if __name__ == "__main__":
    unittest.main()
