"""End-to-end runs of zelvor.exe under Wine: the rights of a declaration.
Wine turns an access list set on a file into mode bits coarsely, so a
replaced declaration is written through the old file, and keeps its mode,
owner, group and ACL; nobody reads or writes it who could not before. The
declaration is composed in a temporary file of its owner's alone. Each
reader tries a real read or write, as a user who is not root."""
import math
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import machine_can
from test_faults import USER_ID
from test_run import file_state
from test_save import (LARGE_REPORT_ROWS, SAMPLE_DECLARATION, SaveTest, can_read, carried,
                       listing, setfacl)
from zelvor_runner import REPOSITORY, make_runner

MEMBER = USER_ID + 1  # a user in GROUP alone
OTHER = USER_ID + 2  # a user in no group of the declaration's
GROUP = 2345
READERS = {"a member of the group": (MEMBER, [GROUP]), "another user": (OTHER, [])}
PAGE = 4096  # a tmpfs gives a file whole pages


def can_write(path, user, groups=()):
    """Whether |user|, in |groups| and no other group, may open |path| to
    write: a real open for appending, which writes nothing."""
    group_option = f"--groups={','.join(map(str, groups))}" if groups else "--clear-groups"
    return subprocess.run(["setpriv", f"--reuid={user}", f"--regid={user}", group_option,
                           "sh", "-c", ': >> "$1"', "sh", str(path)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=30).returncode == 0


def access(path):
    """{reader: (reads, writes)} for each of READERS."""
    return {who: (can_read(path, *reader), can_write(path, *reader))
            for who, reader in READERS.items()}


class WineRightsTest(SaveTest):
    def setUp(self):
        super().setUp()
        if self.runner.name != "wine":
            self.skipTest("the rights that Wine cannot carry")
        if os.geteuid() != 0 or not (shutil.which("setpriv") and shutil.which("setfacl")):
            self.skipTest("the users are set up by root with setpriv and setfacl")
        for folder in (self.workspace.root, self.folder):
            folder.chmod(0o711)  # every user may pass through to the declaration

    def temporary_files(self):
        return [self.folder / name for name in listing(self.folder) if name.endswith(".tmp")]

    def large_report(self):
        """The report replaced by one of LARGE_REPORT_ROWS rows, whose
        declaration takes a while to compose."""
        subprocess.run([sys.executable, str(REPOSITORY / "bench" / "make_report.py"),
                        str(LARGE_REPORT_ROWS), str(self.workspace.report)], check=True,
                       timeout=120)
        self.age_report()

    def test_a_replaced_declaration_keeps_its_rights_and_nobody_gains_access(self):
        # Run as root, who owns the file or not; the old rights are read
        # back as they are, and each reader reads and writes as before.
        cases = [  # (what, owner, mode, ACL)
            ("0644", 0, 0o644, None),
            ("0640", 0, 0o640, None),
            ("0600", 0, 0o600, None),
            ("an ACL that denies another user", 0, 0o644, f"u:{OTHER}:---"),
            ("an ACL that lets another user read", 0, 0o640, f"u:{OTHER}:r--,m::r--"),
            ("0606 of another user", MEMBER, 0o606, None),
        ]
        for what, owner, mode, acl in cases:
            with self.subTest(what):
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                os.chown(self.target, owner, GROUP)
                self.target.chmod(mode)
                if acl:
                    setfacl("-m", acl, self.target)
                rights, before = carried(self.target)[:4], access(self.target)
                outcome = self.run_zelvor(self.target)
                self.assertSaved(outcome)
                self.assertEqual(rights, carried(self.target)[:4])
                self.assertEqual(before, access(self.target))
                self.assertEqual(["out.xml"], listing(self.folder))

    def run_watching_the_temporary_file(self, existing):
        """Runs zelvor.exe on the large report, and, while it composes, tries
        a read of its temporary file as each of READERS and takes its mode:
        (outcome, {reader: reads}, mode). A run whose temporary file was gone
        before it could be looked at whole (a loaded machine) is run again."""
        for _ in range(5):
            self.target.unlink(missing_ok=True)
            if existing:
                self.old_declaration()
                self.target.chmod(0o644)
            outcome = []
            run = threading.Thread(target=lambda: outcome.append(self.run_zelvor(self.target)))
            run.start()
            seen = []
            deadline = time.monotonic() + 60
            while run.is_alive() and not seen and time.monotonic() < deadline:
                seen = self.temporary_files()
                time.sleep(0.001)
            self.assertTrue(seen, "no temporary file was seen")
            try:
                before = os.stat(seen[0])
                readers = {who: can_read(seen[0], *reader) for who, reader in READERS.items()}
                after = os.stat(seen[0])
            except FileNotFoundError:
                after = None
            run.join(120)
            if after is not None and (before.st_ino, before.st_mode) == (after.st_ino,
                                                                          after.st_mode):
                return outcome[0], readers, stat.S_IMODE(before.st_mode)
        self.fail("the temporary file was never seen for long enough")

    def test_the_declaration_is_composed_in_a_file_of_its_owners_alone(self):
        # The temporary file, seen while the declaration is composed, is read
        # by nobody but its owner, even in a folder whose default ACL gives
        # the group and the others reading; a new declaration then gets what
        # the folder gives any new file (0666 less the umask of Wine's
        # server, this process's, or the default ACL).
        self.large_report()
        touched = self.folder / "touched"
        cases = [  # (what, whether it replaces a declaration, the folder's default ACL)
            ("replacing a declaration", True, "u::rw-,g::r--,o::r--"),
            ("a new declaration", False, "u::rw-,g::r--,o::r--"),
            ("a new declaration in a folder without a default ACL", False, None),
        ]
        for what, existing, default_acl in cases:
            with self.subTest(what):
                self.target.unlink(missing_ok=True)
                setfacl("-b", "-k", self.folder)
                if default_acl:
                    setfacl("-d", "-m", default_acl, self.folder)
                outcome, readers, mode = self.run_watching_the_temporary_file(existing)
                self.assertEqual((0, []), (outcome.status, outcome.messages))
                self.assertEqual({who: False for who in READERS}, readers)
                self.assertEqual(0, mode & 0o077, oct(mode))
                self.assertEqual(["out.xml"], listing(self.folder))
                if not existing:
                    touched.touch(0o666)
                    self.assertEqual(carried(touched)[2:4], carried(self.target)[2:4])
                    touched.unlink()

    @machine_can.skip_unless(machine_can.mount)
    def test_a_disk_too_full_for_the_declaration_leaves_the_old_one_whole(self):
        # The temporary file fits on the disk, and so does the old
        # declaration, but not the new one over it: the bytes beyond its
        # end are written first, fail, and are cut away again, before any
        # old byte is overwritten. One page more, and the save goes through.
        new_pages = math.ceil(len(SAMPLE_DECLARATION.read_bytes()) / PAGE)
        # The temporary file and the old declaration's one page fill the
        # disk; the new declaration, over the old, and its temporary file fit.
        for pages, saved in ((new_pages + 1, False), (2 * new_pages, True)):
            with self.subTest(pages=pages):
                disk = Path(tempfile.mkdtemp(prefix="zelvor-disk.", dir=self.workspace.root))
                subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={pages * PAGE},mode=0711",
                                "zelvor-disk", disk], check=True)
                self.addCleanup(subprocess.run, ["umount", disk], check=False)
                target = disk / "out.xml"
                self.old_declaration(target)
                # A time a Windows program can set back: in units of 100 ns.
                stamp = os.stat(target).st_mtime_ns // 10**9 * 10**9
                os.utime(target, ns=(stamp, stamp))
                target.chmod(0o640)
                before = file_state(target)
                rights = carried(target)[:4]
                outcome = self.run_zelvor(target)
                if saved:
                    self.assertSaved(outcome, target)
                else:
                    self.assertCannotSave(outcome, target)
                    self.assertEqual(before, file_state(target))
                self.assertEqual(rights, carried(target)[:4])
                self.assertEqual(["out.xml"], listing(disk))

    def test_a_declaration_replaced_by_another_program_meanwhile_is_left_to_it(self):
        # The file at the path is no longer the one the run began with: the
        # run writes into neither, says so and exits 1.
        self.large_report()
        self.old_declaration()
        theirs = self.folder / "theirs.xml"
        theirs.write_bytes(b"<their declaration/>\r\n")
        outcome = []
        run = threading.Thread(target=lambda: outcome.append(self.run_zelvor(self.target)))
        run.start()
        deadline = time.monotonic() + 60
        while run.is_alive() and not self.temporary_files() and time.monotonic() < deadline:
            time.sleep(0.001)
        old = self.target.read_bytes()
        os.replace(theirs, self.target)
        swapped = file_state(self.target)
        run.join(120)
        self.assertCannotSave(outcome[0], self.target)
        self.assertEqual(b"<old declaration/>\r\n", old)
        self.assertEqual(swapped, file_state(self.target))
        self.assertEqual(["out.xml"], listing(self.folder))


    def test_a_report_renamed_meanwhile_is_still_the_report(self):
        # Argument 2 is a second name of the report. Another program renames
        # the report while the declaration is composed: Wine then shows the
        # report's handle on a volume of its own (serial 0), yet it is the
        # file argument 2 names, and is never written.
        self.large_report()
        os.link(self.workspace.report, self.target)
        report = file_state(self.workspace.report)
        renamed = self.workspace.root / "renamed.dbf"
        outcome = []
        run = threading.Thread(target=lambda: outcome.append(self.run_zelvor(self.target)))
        run.start()
        deadline = time.monotonic() + 60
        while run.is_alive() and not self.temporary_files() and time.monotonic() < deadline:
            time.sleep(0.001)
        os.rename(self.workspace.report, renamed)
        run.join(120)
        self.assertCannotSave(outcome[0], self.target)
        self.assertEqual(report, file_state(renamed))
        self.assertEqual(["out.xml"], listing(self.folder))

class WineRightsAsUserTest(SaveTest):
    """zelvor.exe run by a user who is not root, in a Wine prefix of their
    own: Linux itself decides what the user may write."""

    session = None

    @classmethod
    def setUpClass(cls):
        if make_runner().name != "wine" or os.geteuid() != 0 or not shutil.which("setpriv"):
            return  # each case says why it is skipped
        from wine_session import WineSession  # Wine's tools are needed only here
        cls.session = WineSession(user=USER_ID)

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.close()

    def setUp(self):
        super().setUp()
        if self.runner.name != "wine":
            self.skipTest("the rights that Wine cannot carry")
        if not self.session or not shutil.which("setfacl"):
            self.skipTest("the users are set up by root with setpriv and setfacl")
        from wine_runner import WineRunner
        self.runner = WineRunner(exe=self.programs_the_user_may_run(), session=self.session)
        for path in [self.workspace.root, *self.workspace.root.rglob("*")]:
            os.lchown(path, USER_ID, USER_ID)
        for folder in (self.workspace.root, self.folder):
            folder.chmod(0o711)

    def programs_the_user_may_run(self):
        """A copy of zelvor.exe, and of the program that reads its boxes, that
        the user may run: the build may lie in a folder only root enters (a
        clone in /root under umask 077). Returns the copy of zelvor.exe."""
        built = make_runner().exe
        folder = Path(tempfile.mkdtemp(prefix="zelvor-user-programs."))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        (folder / "tests").mkdir()
        shutil.copy(built, folder / "zelvor.exe")
        shutil.copy(built.parent / "tests" / "box_text.exe", folder / "tests" / "box_text.exe")
        for path in (folder, folder / "tests"):
            path.chmod(0o755)
        for path in (folder / "zelvor.exe", folder / "tests" / "box_text.exe"):
            path.chmod(0o755)
        return folder / "zelvor.exe"

    def test_the_users_declaration_keeps_its_rights_and_anothers_is_refused_untouched(self):
        cases = [  # (what, owner, mode, ACL, whether the user may write it)
            ("their own, 0640 of a group not theirs, with an ACL", USER_ID, 0o640,
             f"u:{OTHER}:---", True),
            ("their own, 0600", USER_ID, 0o600, None, True),
            ("another user's that they may write, 0666", MEMBER, 0o666, None, True),
            ("another user's that they may not write, 0644", MEMBER, 0o644, None, False),
        ]
        for what, owner, mode, acl, writable in cases:
            with self.subTest(what):
                self.target.unlink(missing_ok=True)
                self.old_declaration()
                os.chown(self.target, owner, GROUP)
                self.target.chmod(mode)
                if acl:
                    setfacl("-m", acl, self.target)
                rights, readers, before = (carried(self.target)[:4], access(self.target),
                                           file_state(self.target))
                outcome = self.run_zelvor(self.target)
                if writable:
                    self.assertSaved(outcome)
                else:
                    self.assertCannotSave(outcome, self.target)
                    self.assertEqual(before, file_state(self.target))
                self.assertEqual(rights, carried(self.target)[:4])
                self.assertEqual(readers, access(self.target))
                self.assertEqual(["out.xml"], listing(self.folder))


if __name__ == "__main__":
    unittest.main()
