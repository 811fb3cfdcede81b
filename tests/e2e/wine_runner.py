"""Runs zelvor.exe under Wine, as its users run it on Windows.

ZELVOR_EXE names the Windows build (build-windows/zelvor.exe by default). All
runs of a test run share one Wine prefix, made on the first run and removed
at exit. Before each run the prefix's drive C gets the workspace's folders
(OPZ with spr and xml), linked, so the program finds its files at
"C:\\OPZ\\spr\\SETTINGS.XML" and writes to "C:\\opz\\xml\\".
"""
import atexit
import os
import signal
import subprocess
import sys
import threading
from pathlib import Path

from wine_session import (WINE64, WineSession, has_room_at_line_ends, missing_tools,
                          readable_text, windows_path)
from zelvor_runner import REPOSITORY, Message, Outcome

MB_ICONERROR = 0x10
MB_ICONINFORMATION = 0x40
ICONS = {MB_ICONERROR: "error", MB_ICONINFORMATION: "information"}

_session = None
_session_failure = None  # why the session could not start; not tried again


def shared_session():
    """The Wine session of this test run, started on first use."""
    global _session, _session_failure
    assert _session_failure is None, _session_failure
    if _session is None:
        assert not missing_tools(), f"the Wine tests need {', '.join(missing_tools())}"
        if threading.current_thread() is threading.main_thread():
            # A stopped test run (timeout, CI) still takes Xvfb and Wine down.
            signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
        try:
            _session = WineSession()
        except RuntimeError as failure:
            _session_failure = f"no Wine session: {failure}"
            raise
        atexit.register(_session.close)
    return _session


class WineRunner:
    """The Windows build under Wine: message boxes are read off the display."""

    name = "wine"

    def __init__(self, exe=None, session=None):
        """|session|: the Wine session to run in (the test run's shared one when None)."""
        self.exe = Path(exe or os.environ.get("ZELVOR_EXE", REPOSITORY / "build-windows" / "zelvor.exe"))
        self.session = session

    @staticmethod
    def program_path(path):
        """|path| as the program sees it."""
        return windows_path(path)

    def run(self, workspace, arguments, cwd=None, with_units=False, answers=False):
        """|with_units|: "{XXXX}" in an argument stands for the UTF-16 code
        unit XXXX (tests/e2e/windows/run_units.cpp). zelvor.exe answers --help
        and --version in its usage box, never on standard output."""
        session = self.session or shared_session()
        self._link_drive_c(session, workspace)
        # A Linux path becomes its Windows form; "/?", Windows' way of asking
        # for help, is no path.
        wine_arguments = [windows_path(a) if str(a).startswith("/") and str(a) != "/?" else str(a)
                          for a in arguments]
        launcher = self.exe.parent / "tests" / "run_units.exe" if with_units else None
        run = session.run(self.exe, wine_arguments, cwd or workspace.root,
                          self.exe.parent / "tests" / "box_text.exe", launcher)
        assert run.stdout == b"" and run.stderr == b"", (
            f"zelvor.exe writes nothing to standard output or error: {run.stdout!r} {run.stderr!r}")
        messages = []
        for box in run.boxes:
            assert box.owner == 0, f"box {box.caption!r} has an owner window"
            assert box.style & ~0xF0 == 0, f"box {box.caption!r} has more than an OK button: {box.style:#x}"
            assert has_room_at_line_ends(box.text), f"box {box.caption!r}: {box.text!r}"
            messages.append(Message(box.caption, readable_text(box.text).replace("\r\n", "\n"),
                                    ICONS.get(box.style & 0xF0, f"style {box.style:#x}")))
        return Outcome(run.status, messages)

    def start(self, workspace, arguments):
        """Starts a run and returns at once with its process (Wine's loader
        become zelvor.exe), which nobody waits for yet: a test may stop it
        at any moment; SIGINT reaches it as Ctrl+C. Its boxes are not
        dismissed."""
        session = self.session or shared_session()
        self._link_drive_c(session, workspace)
        wine_arguments = [windows_path(a) if str(a).startswith("/") else str(a) for a in arguments]
        return subprocess.Popen([*session.as_user, WINE64, str(self.exe), *wine_arguments],
                                env=session.env,
                                cwd=workspace.root, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    @staticmethod
    def _link_drive_c(session, workspace):
        """Makes the prefix's drive C show the workspace's drive C folders, in
        place of the links an earlier run made (Wine's own folders are no links)."""
        for entry in session.drive_c.iterdir():
            if entry.is_symlink():
                entry.unlink()
        for entry in workspace.drive_c.iterdir():
            (session.drive_c / entry.name).symlink_to(entry)
