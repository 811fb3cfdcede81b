"""End-to-end runs of the save: the declaration is replaced whole or not at
all, whatever stands at its path; it never goes over the report; and a
write-back of the report that fails says so."""
import datetime
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import machine_can
from declaration_check import mask_fill_dates, xmllint_problems
from in_user_namespace import UserNamespaceRunner
from test_faults import SAVE_CAPTION, USER_ID, FaultTest, limited_runner, shell_runner
from test_memory import large_report, make_report
from test_run import file_state
from zelvor_runner import REPOSITORY, LinuxRunner, StraceRunner

LARGE_REPORT_ROWS = 99_990
KILLED_RUNS = 24
STOPPED_RUNS = 4  # for each signal to stop
EARLY_STOPS = 10  # for each signal to stop, before the save begins
FILLER_OFFICES = 100_000  # a 9 MB directory of tax offices, read for a while
DOS_ATTRIBUTES = "user.DOSATTRIB"  # where Wine keeps the hidden and system attributes
HIDDEN_AND_SYSTEM = 0x2 | 0x4  # FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
SAMPLE_DECLARATION = Path(__file__).parent / "expected" / "sample.xml"


def carried(path):
    """What a file carries besides its bytes: its owner, group and mode, its
    ACL as getfacl shows it, and its user attributes."""
    info = os.stat(path)
    acl = subprocess.run(["getfacl", "--omit-header", "--numeric", "--absolute-names", "--", path],
                         stdout=subprocess.PIPE, check=True).stdout.decode()
    attributes = {name: os.getxattr(path, name) for name in sorted(os.listxattr(path))
                  if name.startswith("user.")}
    return info.st_uid, info.st_gid, oct(stat.S_IMODE(info.st_mode)), acl, attributes


def setfacl(*arguments):
    subprocess.run(["setfacl", *map(str, arguments)], check=True)


def listing(folder):
    return sorted(entry.name for entry in Path(folder).iterdir())


def can_read(path, user, groups=()):
    """Whether |user|, in |groups| and no other group, reads |path|: a real
    read, as that user, not a guess from the mode."""
    group_option = f"--groups={','.join(map(str, groups))}" if groups else "--clear-groups"
    return subprocess.run(["setpriv", f"--reuid={user}", f"--regid={user}", group_option,
                           "cat", "--", str(path)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=30).returncode == 0


def named_entries(path):
    """The named user and group entries of |path|'s ACL, as getfacl shows them."""
    return [line for line in carried(path)[3].splitlines()
            if re.match(r"(user|group):[^:]+:", line)]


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
        file "trace"."""
        return StraceRunner().run(
            self.workspace,
            ["-f", "-o", self.workspace.root / "trace", *options, self.runner.binary,
             self.workspace.report, *arguments])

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
        # Root may write a read-only file on Linux: there the run is a user's.
        before = self.old_declaration()
        self.target.chmod(0o444)  # Wine shows it as read-only
        if self.runner.name == "linux":
            runner, binary = self.as_user()
            outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
        else:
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

    @machine_can.skip_unless(machine_can.loop_device)
    def test_a_block_device_is_refused_untouched(self):
        # A loop device over a small image, never a real disk. Its node in
        # the workspace belongs to the user who runs Zelvor, as a disk does
        # to a user of the group "disk"; a link to it is refused too.
        self.skipUnlessLinux("loop devices are Linux's")
        device, image, image_before = self.loop_device()
        node = self.folder / "disk"
        os.mknod(node, stat.S_IFBLK | 0o600, os.stat(device).st_rdev)
        (self.folder / "link.xml").symlink_to("disk")
        runner, binary = self.as_user("umask 077")
        for path in (node, self.folder / "link.xml"):
            with self.subTest(str(path)):
                report_before = file_state(self.workspace.report)
                outcome = runner.run(self.workspace, [binary, self.workspace.report, path])
                self.assertCannotSave(outcome, path)
                self.assertEqual(report_before, file_state(self.workspace.report))
                self.assertEqual(["disk", "link.xml"], listing(self.folder))
                subprocess.run(["blockdev", "--flushbufs", device], check=True)
                self.assertTrue(image_before == image.read_bytes(), "the device is written over")

    def loop_device(self):
        """A loop device over a small image of random bytes, never a real
        disk: the device, the image and its bytes. Skipped at once where no
        loop device can be set up."""
        image = self.workspace.root / "image"
        image.write_bytes(os.urandom(64 * 1024))
        losetup = subprocess.run(["losetup", "--find", "--show", image], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, timeout=30)
        if losetup.returncode:
            self.skipTest(f"no loop device can be set up here: {losetup.stderr.strip()}")
        device = losetup.stdout.strip()
        self.addCleanup(subprocess.run, ["losetup", "--detach", device], timeout=30)
        return device, image, image.read_bytes()

    def test_an_own_descriptor_open_to_a_block_device_is_refused(self):
        # "zelvor r.dbf /dev/stdout > /dev/loopN": the descriptor leads to
        # a disk, which no save writes, however it is named.
        self.skipUnlessLinux("loop devices are Linux's")
        device, image, image_before = self.loop_device()
        report_before = file_state(self.workspace.report)
        completed = self.run_in_shell(f'"$@" > {device}', "/dev/stdout")
        self.assertEqual(1, completed.returncode)
        self.assertEqual([(SAVE_CAPTION, "Не могу сохранить файл /dev/stdout.\n")],
                         [(m.caption, m.text) for m in
                          LinuxRunner._messages(completed.stderr.decode("utf-8"))])
        self.assertEqual(report_before, file_state(self.workspace.report))
        subprocess.run(["blockdev", "--flushbufs", device], check=True, timeout=30)
        self.assertTrue(image_before == image.read_bytes(), "the device is written over")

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

    def test_a_path_naming_an_own_descriptor_is_written_through_it(self):
        # "(zelvor r.dbf /dev/stdout; echo trailer) >> log.txt": the
        # declaration goes where the descriptor writes, after what the log
        # holds and before the trailer, as cat's would; the log is never
        # replaced. A log of plain text holds no XML, yet a path that names
        # a descriptor is a target, never a second report.
        self.skipUnlessLinux("these paths are Linux's")
        log = self.folder / "log.txt"
        old = b"the log so far\n"
        (self.folder / "link.xml").symlink_to("/dev/stdout")
        cases = [  # (the path, the descriptor it names, how the shell opens the log there)
            ("/dev/stdout", 1, ">>"), ("/dev/fd/1", 1, ">>"), ("/proc/self/fd/1", 1, ">>"),
            (self.folder / "link.xml", 1, ">>"), ("/dev/stderr", 2, "2>>"),
            ("/dev/fd/7", 7, "7>>"), ("/dev/stdout", 1, ">"),
        ]
        for path, descriptor, redirection in cases:
            with self.subTest(path=str(path), redirection=redirection):
                log.write_bytes(old)
                inode = log.stat().st_ino
                completed = self.run_in_shell(
                    f'("$@"; echo trailer >&{descriptor}) {redirection} log.txt', path)
                self.assertEqual((0, b""), (completed.returncode, completed.stderr))
                held = log.read_bytes()
                kept = old if redirection.endswith(">>") else b""
                self.assertTrue(held.startswith(kept) and held.endswith(b"\ntrailer\n"), held[:200])
                self.assertEqual(SAMPLE_DECLARATION.read_bytes(),
                                 mask_fill_dates(held[len(kept):-len(b"trailer\n")]))
                self.assertEqual(inode, log.stat().st_ino, "the log is not replaced")
                self.assertEqual(["link.xml", "log.txt"], listing(self.folder))
                self.age_report()

    def test_an_own_descriptor_is_written_at_its_offset(self):
        # "(echo header; zelvor r.dbf /dev/stdout; echo trailer) > log.txt":
        # the declaration goes after the header, where the descriptor stands,
        # never over it from the file's start.
        self.skipUnlessLinux("these paths are Linux's")
        log = self.folder / "log.txt"
        for path in ("/dev/stdout", "/proc/self/fd/1"):
            with self.subTest(path):
                completed = self.run_in_shell('(echo header; "$@"; echo trailer) > log.txt', path)
                self.assertEqual((0, b""), (completed.returncode, completed.stderr))
                held = log.read_bytes()
                self.assertTrue(held.startswith(b"header\n") and held.endswith(b"\ntrailer\n"),
                                held[:200])
                self.assertEqual(SAMPLE_DECLARATION.read_bytes(),
                                 mask_fill_dates(held[len(b"header\n"):-len(b"trailer\n")]))
                self.age_report()

    def test_a_threads_descriptor_folder_names_an_own_descriptor(self):
        # /proc/thread-self/fd/1 and /proc/<pid>/task/<tid>/fd/1 lead to the
        # descriptor that /proc/self/fd/1 does, each through a folder of its
        # own: written through it, after the log's lines, whatever the log
        # holds. A log of XML is not replaced, a log of plain text is no
        # second report.
        self.skipUnlessLinux("these paths are Linux's")
        log = self.folder / "log.txt"
        for path in ("/proc/thread-self/fd/1", "/proc/$$/task/$$/fd/1"):
            for old in (b"<log>\n", b"the log so far\n"):
                with self.subTest(path=path, log=old):
                    log.write_bytes(old)
                    inode = log.stat().st_ino
                    # exec: the shell's $$ is Zelvor's own process and thread.
                    completed = self.run_in_shell(
                        f"""(sh -c 'exec "$1" "$2" {path}' sh "$@"; echo trailer) >> log.txt""",
                        "unused")
                    self.assertEqual((0, b""), (completed.returncode, completed.stderr))
                    held = log.read_bytes()
                    self.assertTrue(held.startswith(old) and held.endswith(b"\ntrailer\n"),
                                    held[:200])
                    self.assertEqual(SAMPLE_DECLARATION.read_bytes(),
                                     mask_fill_dates(held[len(old):-len(b"trailer\n")]))
                    self.assertEqual(inode, log.stat().st_ino, "the log is not replaced")
                    self.assertEqual(["log.txt"], listing(self.folder))
                    self.assertEqual([], self.workspace.declarations())
                    self.age_report()

    def test_a_descriptor_folder_on_a_second_proc_mount_names_an_own_descriptor(self):
        # "mount -t proc proc /x; (zelvor r.dbf /x/self/fd/1) >> log.xml": a
        # proc mounted again has a device of its own, yet its self,
        # thread-self and <pid>/task/<tid> descriptor folders are Zelvor's:
        # written through, the log keeps its inode and its lines, whatever it
        # holds. The mount lives in a mount namespace of the run's own (and,
        # for a user who is not root, in a user and pid namespace).
        self.skipUnlessLinux("these paths are Linux's")
        proc = self.workspace.root / "proc"
        proc.mkdir()
        namespace = (["unshare", "--mount", "--propagation", "private"] if os.geteuid() == 0 else
                     ["unshare", "--user", "--map-root-user", "--mount", "--pid", "--fork"])
        if not shutil.which("unshare"):
            self.skipTest("unshare is missing")
        probe = subprocess.run([*namespace, "mount", "-t", "proc", "proc", proc],
                               capture_output=True, text=True, timeout=60)
        if probe.returncode != 0:
            self.skipTest(f"a second proc cannot be mounted here: {probe.stderr.strip()}")
        log = self.folder / "log.xml"
        for folder in ("self/fd", "thread-self/fd", "$$/task/$$/fd"):
            for old in (b"<log>\n", b"the log so far\n"):
                with self.subTest(folder=folder, log=old):
                    log.write_bytes(old)
                    inode = log.stat().st_ino
                    # exec: the shell's $$ is Zelvor's own process and thread.
                    run = (f"""(sh -c 'exec "$1" "$2" {proc}/{folder}/1' sh "$@"; """
                           "echo trailer) >> log.xml")
                    completed = subprocess.run(
                        [*namespace, "/bin/sh", "-c",
                         'mount -t proc proc "$0" && exec /bin/sh -c "$1" sh "$2" "$3"', proc, run,
                         self.runner.binary, self.workspace.report],
                        cwd=self.folder, env=LinuxRunner._environment(self.workspace),
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual((0, b""), (completed.returncode, completed.stderr))
                    held = log.read_bytes()
                    self.assertTrue(held.startswith(old) and held.endswith(b"\ntrailer\n"),
                                    held[:200])
                    self.assertEqual(SAMPLE_DECLARATION.read_bytes(),
                                     mask_fill_dates(held[len(old):-len(b"trailer\n")]))
                    self.assertEqual(inode, log.stat().st_ino, "the log is not replaced")
                    self.assertEqual(["log.xml"], listing(self.folder))
                    self.age_report()

    def test_another_process_descriptor_folder_is_not_taken_for_zelvors(self):
        # /proc/<another process>/fd/1 leads to that process's standard
        # output, a pipe here, which takes the declaration; Zelvor's own
        # standard output (the log) gets nothing. So it is even when that
        # process holds its own descriptor folder open at every number
        # Zelvor's could take.
        self.skipUnlessLinux("these paths are Linux's")
        holder = subprocess.Popen(
            [sys.executable, "-c",
             "import os, sys\n"
             "folder = os.open('/proc/self/fd', os.O_RDONLY | os.O_DIRECTORY)\n"
             "for number in range(3, 64):\n"
             "    if number != folder: os.dup2(folder, number, inheritable=False)\n"
             "print('ready', flush=True)\n"
             "sys.stdin.read()\n"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(holder.kill)
        self.assertEqual(b"ready\n", holder.stdout.readline())
        log = self.folder / "log.xml"
        log.write_bytes(b"<log>\n")
        completed = self.run_in_shell('"$@" >> log.xml', f"/proc/{holder.pid}/fd/1")
        holder.stdin.close()
        received = holder.stdout.read()
        holder.wait(30)
        self.assertEqual((0, b""), (completed.returncode, completed.stderr))
        self.assertEqual(b"<log>\n", log.read_bytes())
        self.assertEqual(SAMPLE_DECLARATION.read_bytes(), mask_fill_dates(received))
        self.assertEqual(["log.xml"], listing(self.folder))

    def test_an_own_descriptor_that_cannot_take_the_declaration_is_refused(self):
        # The report itself, and a file open only for reading: the save
        # message, and both stay as they were.
        self.skipUnlessLinux("these paths are Linux's")
        log = self.folder / "log.txt"
        cases = [("/dev/stdout", '"$@" >> ../report.dbf'), ("/dev/stdin", '"$@" < log.txt')]
        for path, command in cases:
            with self.subTest(path):
                before = self.old_declaration(log, b"the log so far\n")
                report_before = file_state(self.workspace.report)
                completed = self.run_in_shell(command, path)
                self.assertEqual(1, completed.returncode)
                self.assertEqual([(SAVE_CAPTION, f"Не могу сохранить файл {path}.\n")],
                                 [(m.caption, m.text) for m in
                                  LinuxRunner._messages(completed.stderr.decode("utf-8"))])
                self.assertEqual(report_before, file_state(self.workspace.report))
                self.assertEqual(before, file_state(log))
                self.assertEqual(["log.txt"], listing(self.folder))

    def run_in_shell(self, command, target):
        """Runs |command| in /bin/sh in the declarations folder, "$@" being a
        conversion of the report into |target|."""
        return subprocess.run(
            ["/bin/sh", "-c", command, "sh", self.runner.binary, self.workspace.report, target],
            cwd=self.folder, env=LinuxRunner._environment(self.workspace),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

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


class CarriedTest(SaveTest):
    """What a declaration carries besides its bytes and mode on Linux: its
    ACL and extended attributes, kept when it is replaced; what its folder
    gives a new file when it is new. Run by a user who is not root."""

    def setUp(self):
        super().setUp()
        self.skipUnlessLinux("ACLs and extended attributes are Linux's")
        if not shutil.which("setfacl"):
            self.skipTest("the acl package is missing")

    def test_a_replaced_declaration_keeps_its_acl_and_attributes(self):
        # The ACL that lets nobody read the declaration denies its group; the
        # new file must not fall back to group bits that read "r--".
        cases = [  # (what, the old file's mode, its ACL, the folder's default ACL)
            ("an ACL for nobody that denies the group", 0o640, "g::---,u:nobody:r--,m::r--", None),
            ("an ACL of a named group and no others", 0o2660, "g:2001:rw-,o::---", None),
            ("no ACL, in a folder whose default ACL gives one", 0o640, None, "u:nobody:rw-"),
        ]
        for what, mode, acl, default_acl in cases:
            with self.subTest(what):
                setfacl("-b", "-k", self.folder)
                if default_acl:
                    setfacl("-d", "-m", default_acl, self.folder)
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                self.target.chmod(mode)
                setfacl("-b", self.target)
                if acl:
                    setfacl("-m", acl, self.target)
                os.setxattr(self.target, "user.xdg.origin.url", b"https://example.org/q1")
                os.setxattr(self.target, "user.DOSATTRIB", b"0x22")  # as Wine keeps attributes
                runner, binary = self.as_user()  # the user's file
                before = carried(self.target)
                outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
                self.assertSaved(outcome)
                self.assertEqual(before, carried(self.target))
                self.assertEqual(["out.xml"], listing(self.folder))

    def test_a_replaced_declaration_whose_group_cannot_be_kept_loses_its_acl_mask(self):
        # The user may not give the file the old group: the group's bits go,
        # and with them the ACL's mask, so nobody's entry reads nothing.
        self.old_declaration()
        runner, binary = self.as_user()  # the user's file, then of a group not theirs
        os.chown(self.target, os.stat(self.target).st_uid, 2001)
        self.target.chmod(0o640)
        setfacl("-m", "u:nobody:r--,m::r--", self.target)
        outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
        self.assertSaved(outcome)
        _, group, mode, acl, _ = carried(self.target)
        self.assertEqual((os.stat(self.folder).st_gid, oct(0o600)), (group, mode))
        self.assertIn("mask::---", acl.splitlines())
        self.assertIn("user:65534:r--\t#effective:---", acl.splitlines())

    def test_a_new_declaration_gets_what_the_folder_gives_a_new_file(self):
        # As touch gets it, by argument 2 or under the default name, with a
        # umask that the default ACL overrides.
        runner, binary = self.as_user("umask 022")
        for default_acl in ("u::rw-,g::---,o::---", "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::---",
                            None):
            for where in ("argument 2", "the default name"):
                with self.subTest(default_acl=default_acl, where=where):
                    folder = self.folder if where == "argument 2" else self.workspace.import_folder
                    for path in folder.iterdir():
                        path.unlink()
                    setfacl("-b", "-k", folder)
                    if default_acl:
                        setfacl("-d", "-m", default_acl, folder)
                    touched = folder / "touched"
                    runner.run(self.workspace, ["touch", touched])
                    arguments = [binary, self.workspace.report]
                    if where == "argument 2":
                        arguments.append(self.target)
                    outcome = runner.run(self.workspace, arguments)
                    [declaration] = [p for p in folder.iterdir() if p != touched]
                    self.assertSaved(outcome, declaration)
                    self.assertEqual(carried(touched), carried(declaration))


class NarrowedAccessTest(SaveTest):
    """A replaced declaration never gives anyone more than the old one gave
    them: when its group or its ACL cannot be kept, whoever that group or a
    named entry shut out falls among the others, and the others keep only
    what the group and every named entry also gave. Each reader tries a real
    read, as a user who is not root."""

    MEMBER = USER_ID + 1  # a user in GROUP alone
    GROUP = 2345
    CONTAINER = 100000  # the root of a rootless container's "0 100000 65536", outside

    def setUp(self):
        super().setUp()
        self.skipUnlessLinux("permission bits and ACLs are Linux's")
        if os.geteuid() != 0 or not (shutil.which("setpriv") and shutil.which("setfacl")):
            self.skipTest("the users are set up by root with setpriv and setfacl")

    def open_the_way(self):
        """Every user may pass through the folders to the declaration."""
        for folder in (self.workspace.root, self.folder):
            folder.chmod(0o711)

    def test_a_group_the_old_declaration_denied_cannot_read_the_new_one(self):
        # The user, in no group but their own, cannot give the new file the
        # old group: its bits go, and its member must not read as "other".
        runner, binary = self.as_user("umask 077")
        self.old_declaration()
        os.chown(self.target, USER_ID, self.GROUP)
        self.target.chmod(0o604)  # the group nothing, the others read
        self.open_the_way()
        self.assertFalse(can_read(self.target, self.MEMBER, [self.GROUP]))
        self.assertTrue(can_read(self.target, self.MEMBER))  # out of the group, as "other"
        outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
        self.assertSaved(outcome)
        self.assertFalse(can_read(self.target, self.MEMBER, [self.GROUP]),
                         "the old group's member reads the new declaration")
        uid, gid, mode, _, _ = carried(self.target)
        self.assertEqual((USER_ID, USER_ID, oct(0o600)), (uid, gid, mode))

    def test_an_owner_the_user_cannot_keep_gains_nothing_and_runs_nobody_as_the_user(self):
        # The old declaration is MEMBER's, written by the user through its
        # group; the new one is the user's. MEMBER, now among the others,
        # must not read what the owner's bits denied them; a set-user-id bit
        # would run the file as the user, and goes, as cp -p drops it.
        runner, binary = self.as_user("umask 077")
        self.open_the_way()
        cases = [  # (the old mode, the new mode, whether MEMBER may read the new one)
            (0o066, 0o000, False),
            (0o4766, 0o766, True),
            (0o2664, 0o2664, True),
        ]
        for mode, new_mode, member_reads in cases:
            with self.subTest(mode=oct(mode)):
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                os.chown(self.target, self.MEMBER, USER_ID)
                self.target.chmod(mode)
                self.assertEqual(bool(mode & 0o400), can_read(self.target, self.MEMBER))
                outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual((USER_ID, USER_ID, oct(new_mode)), carried(self.target)[:3])
                self.assertEqual(member_reads, can_read(self.target, self.MEMBER))

    def test_an_owner_kept_keeps_the_set_user_id_bit_though_the_group_goes(self):
        # The old declaration is the user's own, in a group the user is not
        # in: the group cannot be given, its bits and the set-group-id bit
        # go, but the owner is kept, and so is the set-user-id bit.
        runner, binary = self.as_user("umask 077")
        self.open_the_way()
        cases = [(0o4766, 0o4706), (0o6764, 0o4704)]  # (the old mode, the new mode)
        for mode, new_mode in cases:
            with self.subTest(mode=oct(mode)):
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                os.chown(self.target, USER_ID, self.GROUP)
                self.target.chmod(mode)
                outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual((USER_ID, USER_ID, oct(new_mode)), carried(self.target)[:3])

    def test_in_a_user_namespace_what_it_does_not_map_narrows_the_others(self):
        # A rootless container maps "0 100000 65536": the old group 2345
        # shows inside as the overflow id 65534 and cannot be kept; an ACL
        # naming the user 4243 cannot be set inside (EINVAL), and goes.
        binary = self.workspace.root / "zelvor"
        shutil.copyfile(self.runner.binary, binary)
        binary.chmod(0o755)
        for path in [self.workspace.root, *self.workspace.root.rglob("*")]:
            os.lchown(path, self.CONTAINER, self.CONTAINER)
        self.open_the_way()
        runner = UserNamespaceRunner("0 100000 65536")
        cases = [  # (what, the old group, mode and ACL, the new mode, who reads neither)
            ("a group shown as 65534, denied", self.GROUP, 0o604, None, 0o600,
             (self.MEMBER, [self.GROUP])),
            # Linux reads no ACL whose mask is "---": the group reads here.
            ("a user the ACL denies, not mapped", self.CONTAINER, 0o644, f"u:{USER_ID + 1}:---",
             0o600, (self.MEMBER, [])),
            ("a user the ACL lets read, not mapped", self.CONTAINER, 0o640,
             f"u:{USER_ID + 1}:r--,m::r--", 0o600, None),
        ]
        for what, group, mode, acl, new_mode, shut_out in cases:
            with self.subTest(what):
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                os.chown(self.target, self.CONTAINER, group)
                self.target.chmod(mode)
                if acl:
                    setfacl("-m", acl, self.target)
                if shut_out:
                    self.assertFalse(can_read(self.target, *shut_out))
                outcome = runner.run(self.workspace, [binary, self.workspace.report, self.target])
                self.assertSaved(outcome)
                if shut_out:
                    self.assertFalse(can_read(self.target, *shut_out),
                                     "the user shut out reads the new declaration")
                uid, gid, mode_now, _, _ = carried(self.target)
                self.assertEqual((self.CONTAINER, self.CONTAINER, oct(new_mode)),
                                 (uid, gid, mode_now))
                self.assertEqual([], named_entries(self.target))

    def test_on_the_host_the_overflow_ids_are_ids_like_any_other(self):
        # No user namespace (its map is the whole identity): 65534 is the
        # user and group nobody, whom root gives the new file as it gave
        # the old one, with its mode whole.
        self.old_declaration()
        os.chown(self.target, 65534, 65534)
        self.target.chmod(0o640)
        outcome = self.run_zelvor(self.target)
        self.assertSaved(outcome)
        self.assertEqual((65534, 65534, oct(0o640)), carried(self.target)[:3])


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
            # A plain rename, or the exchange that is checked for the report.
            index_of(rf'renameat2?\({folder_fd}, "{temporary}", {folder_fd}, "out\.xml"'
                     r'(, 0|, RENAME_EXCHANGE)?\) = 0'),
            index_of(rf"fsync\({folder_fd}\) = 0"),
        ]
        self.assertEqual(sorted(order), order, "\n".join(calls))


    def test_a_read_error_in_the_user_namespace_map_fails_the_save_cleanly(self):
        # What the namespace maps is read before the owner is given; a read
        # error there is a failed save like any other, never an abort that
        # leaves the temporary file.
        self.skipUnlessLinux("the calls are Linux's")
        self.old_declaration()
        outcome = self.run_traced(["-e", "trace=openat,read"], self.target)
        self.assertSaved(outcome)
        old = self.old_declaration()
        calls = [line for line in (self.workspace.root / "trace").read_text().splitlines()
                 if re.search(r"\b(openat|read)\(", line)]
        map_opened = next(i for i, call in enumerate(calls) if "/proc/self/uid_map" in call)
        map_read = sum(" read(" in call for call in calls[:map_opened]) + 1
        outcome = self.run_traced(["-e", "trace=read", "-e", f"inject=read:error=EIO:when={map_read}"],
                                  self.target)
        self.assertIn("(INJECTED)", (self.workspace.root / "trace").read_text())
        self.assertCannotSave(outcome, self.target)
        self.assertEqual(["out.xml"], listing(self.folder))
        self.assertEqual(old, file_state(self.target))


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


def with_terminator(report, ending):
    """|report| with |ending| in place of its header's terminator, whose
    bytes the write-back normalises (0x0D, then 0x20 in a header of two)."""
    header_length = struct.unpack_from("<H", report, 8)[0]
    terminator = 32 * ((header_length - 1) // 32)
    return report[:terminator] + ending + report[terminator + len(ending):]


class WriteBackTest(SaveTest):
    def test_a_write_back_that_fails_exits_1_naming_the_report(self):
        # The write-back writes only the terminator, at its place: a file
        # size limit of 0 makes that write fail; strace makes the time's
        # update fail.
        self.skipUnlessLinux("the file size limit and strace are the Linux build's")
        self.workspace.report.write_bytes(with_terminator(self.workspace.report.read_bytes(), b"\0"))
        runner = limited_runner(self.workspace, "RLIMIT_FSIZE", 0)
        outcome = runner.run(self.workspace, [self.runner.binary, self.workspace.report, "/dev/null"])
        self.assertCannotSave(outcome, self.workspace.report)
        outcome = self.run_traced(["-e", "trace=utimensat", "-e", "inject=utimensat:error=EIO"],
                                  "/dev/null")
        self.assertCannotSave(outcome, self.workspace.report)


    def test_the_write_back_normalises_the_terminator_and_sets_the_time(self):
        # Each build writes the terminator's byte in place, no other byte,
        # and gives the report the time of its write-back, as a rewrite did.
        report = self.workspace.report.read_bytes()
        for ending in (b"\0", b"\n", b"\r"):
            with self.subTest(ending=ending):
                self.workspace.report.write_bytes(with_terminator(report, ending))
                self.age_report()
                aged = os.stat(self.workspace.report).st_mtime_ns
                outcome = self.run_zelvor(self.target)
                self.assertSaved(outcome)
                self.assertTrue(with_terminator(report, b"\r") == self.workspace.report.read_bytes())
                self.assertGreater(os.stat(self.workspace.report).st_mtime_ns, aged)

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

    def test_another_programs_terminator_survives_its_time_set_back(self):
        # The report's terminator is one the write-back normalises; while the
        # run waits in its save (its declaration fills the pipe), another
        # program writes a terminator of its own and sets the old time back,
        # so length and time show nothing.
        self.skipUnlessLinux("the pipe is Linux's")
        report = self.workspace.report
        sample = with_terminator(make_report(5000), b"\0")
        for ending in (b"\n", b"\r"):
            with self.subTest(ending=ending):
                report.write_bytes(sample)
                self.age_report()
                aged = os.stat(report)

                def change():
                    report.write_bytes(with_terminator(sample, ending))
                    os.utime(report, ns=(aged.st_atime_ns, aged.st_mtime_ns))

                outcome, received = self.run_into_pipe(self.folder / f"{ending[0]}.xml",
                                                       meanwhile=change)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertGreater(len(received), 2**20, "more than a pipe holds")
                self.assertEqual(with_terminator(sample, ending), report.read_bytes())


    def test_another_programs_header_with_the_terminator_loaded_gets_no_write(self):
        # While the run waits in its save, another program rewrites the
        # report's header to the same length with a field name of its own and
        # the very terminator loaded (0D 00, which the write-back would make
        # 0D 20), then sets the old time back: no byte and no time is written.
        self.skipUnlessLinux("the pipe is Linux's")
        report = self.workspace.report
        sample = with_terminator(make_report(5000), b"\0")
        rewritten = bytearray(sample)
        rewritten[33] ^= 0x20  # the first field's name: "PERIOD" becomes "PeRIOD"
        report.write_bytes(sample)
        self.age_report()
        aged = os.stat(report)

        def change():
            report.write_bytes(rewritten)
            os.utime(report, ns=(aged.st_atime_ns, aged.st_mtime_ns))

        outcome, received = self.run_into_pipe(self.folder / "rewritten.xml", meanwhile=change)
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertGreater(len(received), 2**20, "more than a pipe holds")
        self.assertEqual((bytes(rewritten), aged.st_mtime_ns), file_state(report))


class OneSecondClockTest(SaveTest):
    """The write-back on a file system whose clock counts whole seconds (ext4
    with 128-byte inodes), where another program's change to the report can
    keep its length and modification time."""

    def setUp(self):
        super().setUp()
        self.skipUnlessLinux("the file system is mounted on Linux")
        self.report = self.one_second_folder() / "report.dbf"

    def one_second_folder(self):
        """A folder on an ext4 image of one-second times, mounted on a loop
        device; skipped at once where the machine refuses either."""
        if os.geteuid() != 0 or not shutil.which("mkfs.ext4"):
            self.skipTest("an image is made and mounted by root with mkfs.ext4")
        image = self.workspace.root / "seconds.img"
        with open(image, "wb") as sized:
            sized.truncate(32 * 2**20)
        mount_point = self.workspace.root / "seconds"
        mount_point.mkdir()
        try:
            for command in (["mkfs.ext4", "-q", "-F", "-I", "128", image],
                            ["mount", "-o", "loop", image, mount_point]):
                done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=60)
                if done.returncode:
                    self.skipTest(f"{command[0]} is refused here: {done.stdout.strip()}")
        except subprocess.TimeoutExpired:
            self.skipTest(f"{command[0]} does not answer here")
        self.addCleanup(subprocess.run, ["umount", mount_point], timeout=60)
        return mount_point

    def change_and_write_back(self, report_bytes, change):
        """Writes |report_bytes| as the report and converts it into a pipe;
        while the run waits in its save, past the report's reading and before
        its write-back, |change| is called. The declaration (2 MB) fills the
        pipe, so the run waits until the reader, after the change, reads.
        The report's stamp at the change's end, against the one before."""
        self.report.write_bytes(report_bytes)
        before = os.stat(self.report).st_mtime_ns
        stamps = []
        outcome, received = self.run_into_pipe(
            self.folder / f"pipe{time.monotonic_ns()}.xml",
            meanwhile=lambda: (change(), stamps.append(os.stat(self.report).st_mtime_ns)))
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertGreater(len(received), 2**20, "more than a pipe holds")
        return before, stamps[0]

    def run_zelvor(self, *arguments, runner=None):
        return (runner or self.runner).run(self.workspace, [self.report, *arguments])

    def test_a_change_the_reports_stamp_cannot_show_survives_the_write_back(self):
        # A byte of the last record, or the terminator, rewritten in place:
        # in the very second the report was written, or with its old time
        # set back as touch -r does. The write-back may normalise a
        # terminator that is still as it was loaded, and nothing else: the
        # byte stays.
        report = make_report(5000)
        last_record = len(report) - 2
        terminator = 32 * ((struct.unpack_from("<H", report, 8)[0] - 1) // 32)
        cases = [  # (what, the terminator, whether the old time is set back, the byte changed)
            ("in the same second", None, False, last_record),
            ("the old time set back, a terminator to normalise", b"\0", True, last_record),
            ("the terminator, in the same second", b"\0", False, terminator),
        ]
        for what, ending, set_back, changed_at in cases:
            with self.subTest(what):
                loaded = with_terminator(report, ending) if ending else report

                def change():
                    old = os.stat(self.report)
                    with open(self.report, "r+b") as other:
                        other.seek(changed_at)
                        other.write(b"7" if loaded[changed_at:changed_at + 1] != b"7" else b"8")
                    if set_back:
                        os.utime(self.report, ns=(old.st_atime_ns, old.st_mtime_ns))

                for attempt in range(10):
                    if not set_back:  # a second's start: the run has the rest of it
                        time.sleep(1 - time.time() % 1 + 0.01)
                    before, changed = self.change_and_write_back(loaded, change)
                    if before == changed:
                        break
                self.assertEqual(before, changed, "the change kept no stamp in ten tries")
                held = self.report.read_bytes()
                expected = bytearray(loaded if changed_at == terminator
                                     else with_terminator(loaded, b"\r"))
                expected[changed_at] = (b"7" if loaded[changed_at:changed_at + 1] != b"7"
                                        else b"8")[0]
                self.assertTrue(held == bytes(expected), "the change is undone")


class KilledRunTest(SaveTest):
    """A large conversion stopped by SIGKILL at many moments of its save, from
    its first trace in the folder to its end: each time the old declaration
    or the whole new one, and no other declaration. Stopped by a signal it
    may catch, it leaves no temporary file either."""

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

    def start_and_await_the_save(self, shell=None):
        """Starts a conversion (from |shell|, a shell_runner, if given) and
        returns it, with the time it took, once its save shows in the folder
        (a new file, or the target changed) or it has ended."""
        before = self.folder_state()
        started = time.monotonic()
        arguments = [self.workspace.report, self.target]
        process = (shell.start(self.workspace, [self.runner.binary, *arguments]) if shell
                   else self.runner.start(self.workspace, arguments))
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

    def test_a_run_stopped_by_a_signal_removes_its_temporary_file_and_ends_by_it(self):
        # SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) from the
        # save's first trace in the folder to its end: the process ends by
        # the signal, as the shell sees it (130, 143, 129), leaving the old
        # declaration and the report as they were, or, once the save is
        # over, the whole new declaration; never a temporary file. A signal
        # the caller ignores (nohup) stays ignored. Under Wine SIGINT comes
        # as Ctrl+C, which ends the run with STATUS_CONTROL_C_EXIT (Wine
        # gives its low byte).
        self.workspace.report.write_bytes(self.large.read_bytes())
        self.age_report()
        old = b"<old declaration/>\r\n"
        self.old_declaration(content=old)
        process, _ = self.start_and_await_the_save()
        save_began = time.monotonic()
        self.assertEqual(0, process.wait(60))
        step = (time.monotonic() - save_began) / STOPPED_RUNS
        new = mask_fill_dates(self.target.read_bytes())
        if self.runner.name == "wine":
            cases, stopped_status = [(signal.SIGINT, None)], lambda stop: 0xC000013A & 0xFF
        else:
            ignoring = shell_runner(self.workspace, "nohup", "trap '' HUP")
            cases = [(stop, None) for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)]
            cases.append((signal.SIGHUP, ignoring))
            stopped_status = lambda stop: -stop
        for stop, runner in cases:
            stopped = 0
            for run in range(STOPPED_RUNS + 1):
                with self.subTest(signal=stop.name, ignored=bool(runner), run=run):
                    for left in set(listing(self.folder)) - {"out.xml"}:  # by a failed run
                        (self.folder / left).unlink()
                    self.old_declaration(content=old)
                    report_before = file_state(self.workspace.report)
                    process, _ = self.start_and_await_the_save(runner)
                    time.sleep(step * run)
                    process.send_signal(stop)
                    status = process.wait(60)
                    self.assertEqual(["out.xml"], listing(self.folder), "no temporary file stays")
                    held = self.target.read_bytes()
                    if runner:
                        self.assertEqual((0, new), (status, mask_fill_dates(held)))
                    elif held == old:
                        self.assertEqual(stopped_status(stop), status)
                        self.assertEqual(report_before, file_state(self.workspace.report))
                        stopped += 1
                    else:
                        self.assertIn(status, (0, stopped_status(stop)))
                        self.assertTrue(mask_fill_dates(held) == new, f"neither declaration: {len(held)} {len(new)} {held[:80]!r} {held[-80:]!r}")
            with self.subTest(signal=stop.name, ignored=bool(runner)):
                self.assertTrue(stopped or runner, f"no run stopped by {stop.name} in its save")

    def test_a_run_stopped_before_its_save_never_ends_with_0(self):
        # SIGINT, SIGTERM and SIGHUP (under Wine SIGINT, which comes as
        # Ctrl+C) at moments spread from the start of the run to its save's
        # first trace in the folder: while the program starts, while the
        # host data are read (a long directory of tax offices, whose office
        # comes first) and while the large report loads. A stopped run never
        # ends with 0: on Linux it ends by the signal; under Wine with
        # STATUS_CONTROL_C_EXIT, or by SIGINT itself before Wine has taken
        # it. It leaves the old declaration, the report as it was and no
        # other file. Wine may give another status than its own for Ctrl+C
        # when the signal comes while it starts the program (it was seen to
        # end by its own failure then), but never 0. A run whose save was
        # over before the stop may end with 0, holding the whole new
        # declaration.
        self.workspace.report.write_bytes(self.large.read_bytes())
        self.age_report()
        directory = self.workspace.drive_c / "OPZ" / "spr" / "spr_sti.xml"
        rows = directory.read_bytes()
        end = rows.rindex(b"</SPR_STI>")
        filler = (b"\t<ROW>\r\n\t\t<C_STI>9999</C_STI>\r\n\t\t<C_RAJ>99</C_RAJ>\r\n"
                  b"\t\t<NAME_STI>filler</NAME_STI>\r\n\t</ROW>\r\n")
        directory.write_bytes(rows[:end] + filler * FILLER_OFFICES + rows[end:])
        old = b"<old declaration/>\r\n"
        self.old_declaration(content=old)
        # Whole runs: the new declaration, and when a save begins (the
        # sooner of two: a fresh Wine prefix takes long over its first run).
        until_save = 60
        for _ in range(2):
            process, took = self.start_and_await_the_save()
            self.assertEqual(0, process.wait(60))
            until_save = min(until_save, took)
        new = mask_fill_dates(self.target.read_bytes())
        stops = ([signal.SIGINT] if self.runner.name == "wine"
                 else [signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
        for stop in stops:
            stopped = 0
            for run in range(EARLY_STOPS):
                with self.subTest(signal=stop.name, run=run):
                    for left in set(listing(self.folder)) - {"out.xml"}:  # by a failed run
                        (self.folder / left).unlink()
                    self.old_declaration(content=old)
                    report_before = file_state(self.workspace.report)
                    process = self.runner.start(self.workspace, [self.workspace.report, self.target])
                    time.sleep(until_save * run / EARLY_STOPS)
                    process.send_signal(stop)
                    status = process.wait(60)
                    self.assertEqual(["out.xml"], listing(self.folder), "no temporary file stays")
                    held = self.target.read_bytes()
                    if held == old:
                        stopped += 1
                        self.assertNotEqual(0, status, "a stopped run never ends with 0")
                        if self.runner.name != "wine":
                            self.assertEqual(-stop, status)
                        self.assertEqual(report_before, file_state(self.workspace.report))
                    else:
                        self.assertEqual(new, mask_fill_dates(held))
            with self.subTest(signal=stop.name):
                self.assertTrue(stopped, f"no run stopped by {stop.name} before its save")


if __name__ == "__main__":
    unittest.main()
