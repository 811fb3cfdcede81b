"""End-to-end runs on bad input: reports that are no table or a damaged one,
declarations that cannot be written, host files that hold nothing useful.
Each run ends with its message and exit status, leaves no half declaration,
and leaves the report exactly as it was unless the run succeeded."""
import os
import random
import shutil
import stat
import struct
import subprocess
import unittest
from pathlib import Path

import machine_can
from declaration_check import xmllint_problems
from in_user_namespace import UserNamespaceRunner
from test_host_data import CAPTION as HOST_CAPTION, MESSAGE_4, directory
from test_run import file_state
from zelvor_runner import LinuxRunner, Workspace, make_runner

FATAL = "Fatal error"
CANNOT_OPEN = "Can't open DBF file!"
INVALID = "Invalid DBF file!"
SAVE_CAPTION = "Ошибка"
AN_HOUR_AGO_NS = 3600 * 10**9
BEYOND_SIGNED_32_BITS = 3 * 2**30  # 3 GiB
USER_ID = 4242  # a user and group that no one else is, in no other group


def garbage(size, seed):
    """The same binary garbage on every run: any byte, zero bytes and
    ill-formed UTF-8 included."""
    return random.Random(seed).randbytes(size)


def is_sanitized(binary):
    """A sanitizer build maps terabytes of shadow memory: no address-space
    limit can be set for it."""
    return b"__asan_init" in Path(binary).read_bytes()


def shell_runner(workspace, name, commands):
    """A Linux runner whose Zelvor is started by /bin/sh after |commands|, as a
    user's shell starts it: subprocess gives the shell every signal at its
    default (Python itself ignores SIGPIPE and SIGXFSZ, and an exec keeps
    that), and the shell passes them on."""
    wrapper = workspace.root / name
    wrapper.write_text(f'#!/bin/sh\n{commands}\nexec "$@"\n')
    wrapper.chmod(stat.S_IRWXU)
    return LinuxRunner(binary=str(wrapper))


def limited_runner(workspace, limit, value):
    """A Linux runner whose Zelvor runs from a shell with the resource
    |limit| (RLIMIT_FSIZE or RLIMIT_AS) set to |value| bytes by ulimit; a
    write beyond a file size limit raises SIGXFSZ, at its default."""
    ulimit = {"RLIMIT_FSIZE": f"ulimit -f {value // 512}",  # 512-byte blocks
              "RLIMIT_AS": f"ulimit -v {value // 1024}"}[limit]  # KiB
    return shell_runner(workspace, f"limited_{limit}", ulimit)


def with_field(report, offset, fmt, value):
    damaged = bytearray(report)
    struct.pack_into(fmt, damaged, offset, value)
    return bytes(damaged)


class FaultTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)
        self.age_report()

    def age_report(self):
        """An old modification time, so that any rewrite of the report shows."""
        stamp = os.stat(self.workspace.report).st_mtime_ns - AN_HOUR_AGO_NS
        os.utime(self.workspace.report, ns=(stamp, stamp))

    def run_zelvor(self, *arguments, runner=None):
        return (runner or self.runner).run(self.workspace, [self.workspace.report, *arguments])

    def as_user(self, commands=""):
        """A Linux runner that starts its command (the first argument) as users
        start it, from a shell after |commands|, as a user who is not root;
        and the path of the Linux build for it. From root, setpriv drops to
        USER_ID, who is given the workspace and a copy of the build there."""
        binary = self.runner.binary
        if os.geteuid() == 0:
            binary = self.workspace.root / "zelvor"
            shutil.copyfile(self.runner.binary, binary)
            binary.chmod(0o755)
            for path in [self.workspace.root, *self.workspace.root.rglob("*")]:
                os.lchown(path, USER_ID, USER_ID)
            commands += (f"\nset -- setpriv --reuid={USER_ID} --regid={USER_ID} --clear-groups"
                         ' "$@"')
        return shell_runner(self.workspace, "as_user", commands), binary

    def assertOneMessage(self, outcome, status, caption, text):
        """One error message box, then the exit status."""
        self.assertEqual(status, outcome.status)
        self.assertEqual(1, len(outcome.messages), outcome.messages)
        self.assertEqual(caption, outcome.messages[0].caption)
        self.assertEqual(text, outcome.messages[0].text.rstrip("\n"))
        if outcome.messages[0].icon is not None:
            self.assertEqual("error", outcome.messages[0].icon)

    def cannot_save(self, target):
        """The message for |target|: a path as the program sees it, a text as typed."""
        shown = target if isinstance(target, str) else self.runner.program_path(target)
        return f"Не могу сохранить файл {shown}."

    def assertNoDeclaration(self):
        self.assertEqual([], self.workspace.declarations())


class ReportFaultTest(FaultTest):
    def test_a_report_that_is_a_folder_cannot_be_opened(self):
        self.workspace.report.unlink()
        self.workspace.report.mkdir()
        outcome = self.run_zelvor()
        self.assertOneMessage(outcome, 1, FATAL, CANNOT_OPEN)
        self.assertNoDeclaration()
        self.assertEqual([], list(self.workspace.report.iterdir()))

    def test_a_report_whose_file_has_vanished_behind_its_link_is_not_created(self):
        target = self.workspace.root / "vanished.dbf"
        self.workspace.report.unlink()
        self.workspace.report.symlink_to(target)
        outcome = self.run_zelvor()
        self.assertOneMessage(outcome, 1, FATAL, CANNOT_OPEN)
        self.assertNoDeclaration()
        self.assertFalse(target.exists(), "opening never creates the report")

    def test_every_kind_of_damaged_report_is_refused_and_left_untouched(self):
        sound = self.workspace.report.read_bytes()
        records, header_length, record_length = struct.unpack_from("<iHH", sound, 4)
        cases = {
            "empty": b"",
            "shorter than 32 bytes": sound[:31],
            "header length 0": with_field(sound, 8, "<H", 0),
            "header length 31": with_field(sound, 8, "<H", 31),
            "header length 32768 (negative)": with_field(sound, 8, "<H", 0x8000),
            "header length beyond the end": with_field(sound, 8, "<H", len(sound) + 1),
            "record length 0": with_field(sound, 10, "<H", 0),
            "record length 32768 (negative)": with_field(sound, 10, "<H", 0x8000),
            "record length 65535 (negative)": with_field(sound, 10, "<H", 0xFFFF),
            "record count -1": with_field(sound, 4, "<i", -1),
            "record count -2^31": with_field(sound, 4, "<i", -2**31),
            "one record more than the file holds": with_field(sound, 4, "<i", records + 1),
            "last record cut short": sound[:header_length + records * record_length - 1],
        }
        for what, content in cases.items():
            with self.subTest(what):
                self.workspace.report.write_bytes(content)
                self.age_report()
                report_before = file_state(self.workspace.report)
                outcome = self.run_zelvor()
                self.assertOneMessage(outcome, 1, FATAL, INVALID)
                self.assertNoDeclaration()
                self.assertEqual(report_before, file_state(self.workspace.report))

    def test_a_report_beyond_2_gib_is_refused_untouched(self):
        head = self.workspace.report.read_bytes()[:64]
        with open(self.workspace.report, "r+b") as report:
            report.truncate(BEYOND_SIGNED_32_BITS)  # sparse: costs no disk
        self.age_report()
        before = os.stat(self.workspace.report)
        if before.st_blocks * 512 > 2**20:
            self.skipTest("this file system does not keep sparse files")
        outcome = self.run_zelvor()
        self.assertOneMessage(outcome, 1, FATAL, INVALID)
        self.assertNoDeclaration()
        after = os.stat(self.workspace.report)
        self.assertEqual((before.st_size, before.st_mtime_ns), (after.st_size, after.st_mtime_ns))
        with open(self.workspace.report, "rb") as report:
            self.assertEqual(head, report.read(64))

    def test_a_large_table_without_the_report_columns_converts_in_little_memory(self):
        # A million one-byte records and no fields: a sound table, 1 MB on
        # disk, that gives no cells. Its conversion must not ask for memory
        # by the number of records times the report's ten columns.
        if self.runner.name != "linux" or is_sanitized(self.runner.binary):
            self.skipTest("the address-space limit is set for the plain Linux build")
        records = 1_000_000
        header = bytearray(32)
        header[0] = 3
        struct.pack_into("<iHH", header, 4, records, 33, 1)
        self.workspace.report.write_bytes(bytes(header) + b"\r" + b" " * records + b"\x1a")
        runner = limited_runner(self.workspace, "RLIMIT_AS", 512 * 2**20)
        target = self.workspace.root / "out.xml"
        outcome = runner.run(self.workspace, [self.runner.binary, self.workspace.report, target])
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual("", xmllint_problems(target))
        self.assertNotIn(b"ROWNUM", target.read_bytes())


class DeclarationFaultTest(FaultTest):
    """The folder missing, a directory and /dev/full are in test_run, a write
    that fails midway in test_save; here a folder that takes no file."""

    def test_a_folder_without_write_permission(self):
        # Root writes into any folder: the run is a user's. Wine's prefix
        # belongs to root here, so zelvor.exe could only run as root.
        if self.runner.name != "linux":
            self.skipTest("zelvor.exe runs as the Wine prefix's owner, root")
        folder = self.workspace.root / "locked"
        folder.mkdir()
        folder.chmod(stat.S_IRUSR | stat.S_IXUSR)
        self.addCleanup(folder.chmod, stat.S_IRWXU)
        target = folder / "out.xml"
        report_before = file_state(self.workspace.report)
        runner, binary = self.as_user()
        outcome = runner.run(self.workspace, [binary, self.workspace.report, target])
        self.assertOneMessage(outcome, 1, SAVE_CAPTION, self.cannot_save(target))
        self.assertEqual([], list(folder.iterdir()))
        self.assertEqual(report_before, file_state(self.workspace.report))

    def test_closed_standard_streams_take_no_file_of_the_run(self):
        # A stream the caller closed must not become the report's number, or
        # a message meant for standard error would be written into it.
        if self.runner.name != "linux":
            self.skipTest("standard streams are closed by a Linux shell")
        cases = [
            ("standard error closed, a missing folder", "exec 2>&-", "missing/out.xml"),
            ("all three closed, a missing folder", "exec 0<&- 1>&- 2>&-", "missing/out.xml"),
            ("standard output closed, written to /dev/stdout", "exec 1>&-", "/dev/stdout"),
        ]
        report_before = file_state(self.workspace.report)
        for what, commands, target in cases:
            runner = shell_runner(self.workspace, "closed_streams", commands)
            outcome = runner.run(self.workspace,
                                 [self.runner.binary, self.workspace.report, target])
            self.assertEqual(1, outcome.status, what)
            self.assertEqual(report_before, file_state(self.workspace.report), what)
        self.assertNoDeclaration()


    def test_a_user_namespace_the_system_refuses_skips_the_case_that_needs_it(self):
        # Where the system refuses a new user namespace or its maps (a
        # chroot, a container), in_user_namespace.py exits with 126: every
        # case run through UserNamespaceRunner is skipped then, with the
        # reason, never failed. Maps the kernel refuses (no count) stand in
        # for such a system.
        with self.assertRaises(unittest.SkipTest) as refused:
            UserNamespaceRunner("0 100000").run(self.workspace, ["true"])
        self.assertRegex(str(refused.exception), r"^in_user_namespace\.py: ")

    @machine_can.skip_unless(machine_can.make_user_namespace)
    def test_a_file_of_a_group_outside_a_user_namespace_is_replaced(self):
        # In a user namespace (Flatpak, toolbox, rootless containers) the
        # system cannot give the new file a group it does not map: the file
        # is replaced all the same, without that group's bits.
        if (self.runner.name != "linux" or os.geteuid() != 0 or
                not (shutil.which("setpriv") and shutil.which("unshare"))):
            self.skipTest("a user namespace is entered from root with setpriv and unshare")
        binary = self.workspace.root / "zelvor"
        shutil.copyfile(self.runner.binary, binary)
        binary.chmod(0o755)
        target = self.workspace.root / "out.xml"
        target.write_bytes(b"<old/>")
        for path in [self.workspace.root, *self.workspace.root.rglob("*")]:
            os.lchown(path, 1000, 1000)
        enter = ("set -- setpriv --reuid=1000 --regid=1000 --groups=1000,2001 "
                 'unshare --user --map-user=1000 --map-group=1000 "$@"')
        if subprocess.run(["/bin/sh", "-c", enter + '; exec "$@"', "sh", "true"]).returncode:
            self.skipTest("no user namespace can be made here")
        runner = shell_runner(self.workspace, "in_namespace", enter)
        for old_mode in (0o660, 0o2660):  # the set-group-id bit goes with the group
            with self.subTest(old_mode=oct(old_mode)):
                os.chown(target, 1000, 2001)
                target.chmod(old_mode)
                outcome = runner.run(self.workspace, [binary, self.workspace.report, target])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual("", xmllint_problems(target))
                info = os.stat(target)
                self.assertEqual((1000, 1000, oct(0o600)),
                                 (info.st_uid, info.st_gid, oct(info.st_mode & 0o7777)))

    @machine_can.skip_unless(machine_can.make_user_namespace)
    def test_an_owner_or_group_a_user_namespace_shows_as_nobody_is_not_kept(self):
        # A rootless container maps 0 100000 65536: an id outside the range
        # shows inside as the overflow id 65534, and 65534 inside is another
        # id outside (165534). Giving the file "back" to 65534 would give it
        # to that id: such an owner or group cannot be kept.
        if self.runner.name != "linux" or os.geteuid() != 0:
            self.skipTest("the user namespace is made by root")
        inside = 100000  # the container's root, outside
        binary = self.workspace.root / "zelvor"
        shutil.copyfile(self.runner.binary, binary)
        binary.chmod(0o755)
        for path in [self.workspace.root, *self.workspace.root.rglob("*")]:
            os.lchown(path, inside, inside)
        runner = UserNamespaceRunner("0 100000 65536")
        target = self.workspace.root / "out.xml"
        cases = [  # (owner, group, mode) outside, before and after
            ((inside, 2001, 0o2660), (inside, inside, 0o600)),
            ((1000, 2001, 0o666), (inside, inside, 0o606)),
            ((inside, inside + 5, 0o640), (inside, inside + 5, 0o640)),  # mapped: kept
        ]
        for (owner, group, mode), expected in cases:
            with self.subTest(owner=owner, group=group, mode=oct(mode)):
                target.write_bytes(b"<old/>")
                os.chown(target, owner, group)
                target.chmod(mode)
                outcome = runner.run(self.workspace, [binary, self.workspace.report, target])
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual("", xmllint_problems(target))
                info = os.stat(target)
                self.assertEqual((expected[0], expected[1], oct(expected[2])),
                                 (info.st_uid, info.st_gid, oct(info.st_mode & 0o7777)))


class HostFileFaultTest(FaultTest):
    """Missing host files and folders in their place are in test_host_data;
    here files that load but hold nothing useful."""

    def setUp(self):
        super().setUp()
        spr = self.workspace.drive_c / "OPZ" / "spr"
        self.settings = spr / "SETTINGS.XML"
        self.directory = spr / "spr_sti.xml"

    def assertStopsWithMessage4(self):
        report_before = file_state(self.workspace.report)
        outcome = self.run_zelvor()
        self.assertOneMessage(outcome, 1, HOST_CAPTION, MESSAGE_4)
        self.assertNoDeclaration()
        self.assertEqual(report_before, file_state(self.workspace.report))

    def test_an_empty_or_garbage_host_file_finds_no_tax_office(self):
        settings, directory_bytes = self.settings.read_bytes(), self.directory.read_bytes()
        cases = [
            (self.settings, b"", "empty settings"),
            (self.settings, garbage(4096, 1), "garbage settings"),
            (self.directory, b"", "empty directory"),
            (self.directory, garbage(4096, 2), "garbage directory"),
            (self.directory, garbage(4096, 3).replace(b"\0", b""), "garbage directory without zero bytes"),
        ]
        for path, content, what in cases:
            with self.subTest(what):
                self.settings.write_bytes(settings)
                self.directory.write_bytes(directory_bytes)
                path.write_bytes(content)
                self.assertStopsWithMessage4()

    def test_garbage_around_the_office_entry_still_gives_a_declaration(self):
        noise = garbage(2048, 4).replace(b"\0", b"").replace(b"<", b"").replace(b"\r", b"")
        self.directory.write_bytes(noise + b"\r\n" + directory(
            "<C_STI>2650</C_STI>", "<NAME_STI>Office</NAME_STI>") + noise)
        outcome = self.run_zelvor()
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        [declaration] = self.workspace.declarations()
        self.assertEqual("", xmllint_problems(declaration))
        self.assertIn(b"\t\t<HSTI>Office</HSTI>\r\n", declaration.read_bytes())


if __name__ == "__main__":
    unittest.main()
