"""A headless Windows for zelvor.exe: a virtual X display (Xvfb) and a fresh
Wine prefix in a temporary folder, and one helper that runs a program there
the way a user would: it waits for each message box, reads its caption, text
and style, presses OK, and returns the exit status.

Every wait is bounded, so a box that never shows or a program that never
ends fails within seconds instead of hanging the test run.

How a box is seen (Wine 8):
- Wine's relay trace of user32.MessageBoxW gives the owner window, the
  caption and the style (icon and buttons) of each call;
- its msgbox trace gives the text; Wine cuts a text of more than about 300
  bytes of trace short, and then box_text.exe (windows/box_text.cpp), run in
  the same prefix, reads the whole text off the box;
- the box's X window is found by its caption (xdotool search --name) among
  the windows of the process, and dismissed with the space bar, which presses
  the focused OK button. (Return would close the box on key-down and leave
  Wine believing the key is still held, which closes every later box at once.)
"""
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

WINE64 = "/usr/lib/wine/wine64"  # Debian's wine64; /usr/bin/wine would look for wine32
REQUIRED_TOOLS = ("Xvfb", "xdotool", "wineboot", "wineserver")
RUN_SECONDS = 20  # a run, boxes included, takes about a second
BOX_SECONDS = 10  # from the box's trace to its window on the display

_STRING = r'(L"(?:[^"\\]|\\.)*"(?:\.\.\.)?|\(null\))'  # Wine's debugstr_w form
_CALL = re.compile(r"Call user32\.MessageBoxW\((\w+),\w+ " + _STRING + r",\w+ " + _STRING + r",(\w+)\)")
_INIT = re.compile(r"trace:msgbox:MSGBOX_OnInit " + _STRING)
_WINE_LINE = re.compile(rb"^[0-9a-f]{4}:")  # trace lines start with the thread id

# Without a window manager (none runs on Xvfb) Wine must manage no window, or
# each box takes two more seconds to close; a crash must not open a debugger;
# the relay trace covers MessageBoxW only.
_REGISTRY = """Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\Debug]
"RelayInclude"="user32.MessageBoxW"
"""


@dataclass
class Box:
    owner: int
    caption: str
    text: str
    style: int
    cut: bool = False  # Wine's trace gave only the start of the text


@dataclass
class Run:
    status: int
    boxes: list
    stdout: bytes
    stderr: bytes  # what the program itself wrote; Wine's trace lines removed


def missing_tools():
    """The tools this module needs that this machine lacks."""
    missing = [tool for tool in REQUIRED_TOOLS if not shutil.which(tool)]
    return missing + ([] if os.access(WINE64, os.X_OK) else [WINE64])


def windows_path(path):
    """The path as a Windows program sees it: Wine's drive Z is the Linux root."""
    return "Z:" + str(path).replace("/", "\\")


def decode(string):
    """The text of a debugstr_w string, L"..." with \\r \\n \\t \\" \\\\ and
    \\XXXX (a UTF-16 code unit in hex) escapes, and whether it was cut."""
    if string == "(null)":
        return "", False
    cut = string.endswith("...")
    body = string[2:-4 if cut else -1]
    units = []
    i = 0
    while i < len(body):
        if body[i] != "\\":
            units.append(ord(body[i]))
            i += 1
        elif body[i + 1] in 'rnt"\\':
            units.append(ord({"r": "\r", "n": "\n", "t": "\t"}.get(body[i + 1], body[i + 1])))
            i += 2
        else:
            units.append(int(body[i + 1:i + 5], 16))
            i += 5
    # A lone surrogate (in a path) stays the unit it is.
    return b"".join(u.to_bytes(2, "little") for u in units).decode("utf-16-le", "surrogatepass"), cut


# zelvor.exe ends each line of a box's text with an em space, blank room that
# keeps the line's last letters inside the box where Wine measures the line
# narrower than it draws it (src/platform/message_box_windows.cpp).
LINE_END_ROOM = "\u2003"


def readable_text(text):
    """A box's |text| as its reader sees it: without the room at line ends."""
    return text.replace(LINE_END_ROOM + "\r\n", "\r\n").removesuffix(LINE_END_ROOM)


def has_room_at_line_ends(text):
    """True when every line of |text| ends with the room, but an empty last
    line (a text that ends with CR LF), which gets none."""
    lines = text.split("\r\n")
    if text.endswith("\r\n"):
        lines.pop()
    return all(line.endswith(LINE_END_ROOM) for line in lines)


def _unescape(field):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "r": "\r", "n": "\n"}.get(m[1], m[1]), field)


def _quietly(command, env, seconds, cwd=None):
    """Runs a command to its end; output goes to files, never pipes (Wine's
    servers inherit them and would hold a pipe open). Returns (status, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=err, start_new_session=True)
        try:
            status = process.wait(seconds)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)
            raise
        err.seek(0)
        return status, err.read()


class WineSession:
    """One X display and one Wine prefix, for many runs."""

    def __init__(self, own_home=False, user=None):
        """|own_home|: the prefix gets a home of its own in the session's
        folder (Wine links the user's Desktop and Documents into $HOME) and
        Wine makes no menu entries on the Linux side, so shortcuts stay in
        the prefix. |user|: the id of a user who is not root, whom every Wine
        program of the session runs as (setpriv), in a prefix of their own;
        None: this process's user."""
        self.folder = Path(tempfile.mkdtemp(prefix="zelvor-wine."))
        self.own_home = own_home
        self.as_user = []
        if user is not None:
            self.as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"]
            os.chown(self.folder, user, user)
        self.xvfb = None
        self.env = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    @property
    def drive_c(self):
        return self.folder / "prefix" / "drive_c"

    def _start(self):
        display = self._start_xvfb()
        (self.folder / "tmp").mkdir()
        owner = os.stat(self.folder)
        os.chown(self.folder / "tmp", owner.st_uid, owner.st_gid)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "DISPLAY"))}
        env.update(WINEPREFIX=str(self.folder / "prefix"), WINELOADER=WINE64, WINEARCH="win64",
                   WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all", DISPLAY=display,
                   TMPDIR=str(self.folder / "tmp"))  # Wine's socket folder lands in TMPDIR
        if self.own_home:
            # Wine links the user's Desktop to ~/Desktop, and takes away an
            # empty one as a folder an installer made; Windows' own Desktop
            # always holds its desktop.ini.
            (self.folder / "home" / "Desktop").mkdir(parents=True)
            (self.folder / "home" / "Desktop" / "desktop.ini").write_bytes(b"")
            env.update(HOME=str(self.folder / "home"),
                       WINEDLLOVERRIDES=env["WINEDLLOVERRIDES"] + ";winemenubuilder.exe=d")
        elif self.as_user:
            env["HOME"] = str(self.folder)
        self.env = env
        for attempt in (1, 2):  # wineboot fails now and then on a fresh prefix
            status, err = _quietly([*self.as_user, "wineboot", "-i"], env, 180)
            if status == 0 and self.drive_c.is_dir():
                break
            if attempt == 2:
                raise RuntimeError(f"wineboot -i failed ({status}): {err[-2000:]!r}")
            self._stop_wineserver()
            shutil.rmtree(self.folder / "prefix", ignore_errors=True)
        registry = self.folder / "zelvor.reg"
        registry.write_text(_REGISTRY.replace("\n", "\r\n"), encoding="utf-16")
        registry.chmod(0o644)
        status, err = _quietly([*self.as_user, WINE64, "reg", "import", windows_path(registry)],
                               env, 60)
        if status != 0:
            raise RuntimeError(f"reg import failed ({status}): {err!r}")
        # A wineserver kept alive between runs makes each run a second faster.
        _quietly([*self.as_user, "wineserver", "-p"], env, 10)

    def _start_xvfb(self):
        """Starts Xvfb on a free display, which it reports through a pipe."""
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        try:
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError("Xvfb reported no display within 10 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended without a display")
                number += chunk
        finally:
            os.close(read_end)
        return ":" + number.decode().strip()

    def _stop_wineserver(self):
        for flag in ("-k", "-w"):  # kill the prefix's processes, then wait for the server
            try:
                _quietly([*self.as_user, "wineserver", flag], self.env, 15)
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        if self.env:
            self._stop_wineserver()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.env = self.xvfb = None

    def command(self, arguments, seconds=120):
        """Runs a Windows program of the prefix (msiexec, reg, regedit ...)
        with |arguments| to its end: (exit status, standard output)."""
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen([WINE64, *arguments], env=self.env, cwd=self.folder,
                                       stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                status = process.wait(seconds)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(5)
                raise
            out.seek(0)
            return status, out.read()

    def _xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=5)

    def _windows(self, pid, caption):
        """The visible windows of process |pid| (of any process when None)
        named exactly |caption|."""
        pattern = "^" + re.escape(caption) + "$"
        owner = ["--pid", str(pid)] if pid is not None else []
        found = self._xdotool("search", "--all", "--onlyvisible", *owner, "--name", pattern)
        return [int(w) for w in found.stdout.split()]

    def _whole_texts(self, box_text_exe):
        """(caption, text) of every box on the display, read by box_text.exe."""
        listing = self.folder / "boxes.txt"
        listing.unlink(missing_ok=True)
        _quietly([*self.as_user, WINE64, str(box_text_exe), windows_path(listing)], self.env, 15)
        lines = listing.read_text(encoding="utf-8").splitlines() if listing.exists() else []
        return [tuple(_unescape(field) for field in line.split("\t")) for line in lines]

    def run(self, exe, arguments, cwd, box_text_exe, launcher=None):
        """Runs |exe| to its end, pressing OK on every box it shows; through
        the Windows program |launcher| (started with |exe| and |arguments|),
        when given, whose child shows the boxes: Wine starts a child as a
        process of its own, so the boxes are then found by caption alone."""
        env = dict(self.env, WINEDEBUG="-all,trace+msgbox,+relay")
        command = [str(exe), *arguments]
        if launcher:
            command = [str(launcher), windows_path(exe), *arguments]
        with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile() as err:
            process = subprocess.Popen([*self.as_user, WINE64, *command], env=env, cwd=cwd,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       start_new_session=True)
            try:
                owner = None if launcher else process.pid
                boxes = self._dismiss_boxes(process, owner, Path(err.name), box_text_exe)
            finally:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(5)
            out.seek(0)
            err.seek(0)
            own_lines = [line for line in err.read().splitlines(True) if not _WINE_LINE.match(line)]
            return Run(process.returncode, boxes, out.read(), b"".join(own_lines))

    def _dismiss_boxes(self, process, owner, trace, box_text_exe):
        boxes = []
        deadline = time.monotonic() + RUN_SECONDS
        while process.poll() is None:
            assert time.monotonic() < deadline, f"the program did not end within {RUN_SECONDS} s"
            traced = self._traced_boxes(trace)
            if len(traced) > len(boxes):
                box = traced[len(boxes)]
                boxes.append(box)
                self._read_and_press_ok(process, owner, trace, box, len(traced), box_text_exe)
            else:
                time.sleep(0.05)
        # A box traced in the last moment, whose process then ended, counts too.
        return boxes + self._traced_boxes(trace)[len(boxes):]

    @staticmethod
    def _traced_boxes(trace):
        """The boxes traced so far: each MessageBoxW call paired with the
        initialisation of its box, in order."""
        complete_lines = trace.read_bytes().rpartition(b"\n")[0]
        text = complete_lines.decode("utf-8", "replace")
        calls = _CALL.findall(text)
        texts = _INIT.findall(text)
        boxes = []
        for (owner, _, caption, style), body in zip(calls, texts):
            text, cut = decode(body)
            boxes.append(Box(int(owner, 16), decode(caption)[0], text, int(style, 16), cut))
        return boxes

    def _read_and_press_ok(self, process, owner, trace, box, boxes_traced, box_text_exe):
        """Finds |box| on the display, completes its text if the trace cut it,
        and presses OK until it goes away (or the process ends, or shows its
        next box, which may have the same caption)."""
        window_deadline = time.monotonic() + BOX_SECONDS
        windows = []
        while not windows:
            if process.poll() is not None:
                return
            assert time.monotonic() < window_deadline, f"box {box.caption!r} never showed"
            windows = self._windows(owner, box.caption)
            time.sleep(0.05)
        if box.cut:
            whole = [text for caption, text in self._whole_texts(box_text_exe)
                     if caption == box.caption and text.startswith(box.text)]
            assert whole, f"box {box.caption!r}: no whole text for {box.text!r}"
            box.text, box.cut = whole[0], False
        for _ in range(5):
            self._xdotool("key", "--window", str(windows[-1]), "space")
            gone_by = time.monotonic() + 1
            while time.monotonic() < gone_by:
                if process.poll() is not None:
                    return
                # Windows first: the next box is traced before its window shows.
                if (not self._windows(owner, box.caption)
                        or len(self._traced_boxes(trace)) > boxes_traced):
                    return
                time.sleep(0.05)
        raise AssertionError(f"box {box.caption!r} did not close")
