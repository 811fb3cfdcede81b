"""Runs the built Zelvor against files in a temporary drive C.

A runner starts the program with arguments, lets it see a drive C folder,
and reports what the user would see: the exit status and every message box
(caption and text, as str). ZELVOR_RUNNER picks the build: linux (the
default; ZELVOR_BINARY names it) or wine (zelvor.exe, see wine_runner.py).
"""
import os
import shutil
import signal
import subprocess
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
SAMPLE = REPOSITORY / "sample"
TIMEOUT_SECONDS = 30
VERSION_CAPTION = "Zelvor " + (REPOSITORY / "VERSION").read_text().strip()
CAPTIONS = ("Ошибка", "Fatal error", VERSION_CAPTION)


@dataclass
class Message:
    caption: str
    text: str  # lines ended by LF
    icon: str = None  # "information" or "error", where the runner can see it


@dataclass
class Outcome:
    status: int
    messages: list = field(default_factory=list)
    output: bytes = b""  # standard output, which only an answer to --help or --version has


class Workspace:
    """A temporary folder holding a drive C (with OPZ's files from the sample
    and the import folder OPZ/xml) and a copy of the sample report."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="zelvor-e2e."))
        self.drive_c = self.root / "drive_c"
        shutil.copytree(SAMPLE / "drive_c", self.drive_c)
        (self.drive_c / "OPZ" / "xml").mkdir(parents=True)
        self.report = self.root / "report.dbf"
        shutil.copyfile(SAMPLE / "report.dbf", self.report)

    @property
    def import_folder(self):
        return self.drive_c / "OPZ" / "xml"

    def declarations(self):
        return sorted(self.import_folder.glob("*"))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def _stop_signals_by_default():
    for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, signal.SIG_DFL)


class LinuxRunner:
    """The Linux build: message boxes are the caption and text on stderr."""

    name = "linux"

    def __init__(self, binary=None):
        self.binary = binary or os.environ.get("ZELVOR_BINARY", str(REPOSITORY / "build" / "zelvor"))

    @staticmethod
    def program_path(path):
        """|path| as the program sees it."""
        return str(path)

    def run(self, workspace, arguments, cwd=None, environment=None, answers=False):
        """|arguments| are str, paths or bytes (passed as they are); |environment|
        adds variables, and a variable given as None is removed. Only a run
        that |answers| (--help, --version) may write to standard output."""
        completed = subprocess.run(
            [self.binary, *self._arguments(arguments)],
            cwd=cwd or workspace.root, env=self._environment(workspace, environment),
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        assert answers or completed.stdout == b"", "Zelvor writes nothing to standard output"
        return Outcome(completed.returncode, self._messages(completed.stderr.decode("utf-8")),
                       completed.stdout)

    def start(self, workspace, arguments):
        """Starts a run and returns at once with its process, which nobody
        waits for yet: a test may kill it at any moment. Its signals to stop
        are at their defaults, as an interactive shell leaves them, even when
        the tests run where they are ignored (a background job). A sanitizer
        build checks no leaks there: a kill during that check leaves a report."""
        environment = self._environment(workspace)
        environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        return subprocess.Popen([self.binary, *self._arguments(arguments)], cwd=workspace.root,
                                env=environment, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=_stop_signals_by_default)

    @staticmethod
    def _arguments(arguments):
        return [a if isinstance(a, bytes) else str(a) for a in arguments]

    @staticmethod
    def _environment(workspace, extra=None):
        environment = {**os.environ, "ZELVOR_DRIVE_C": str(workspace.drive_c), **(extra or {})}
        return {name: value for name, value in environment.items() if value is not None}

    @staticmethod
    def _messages(stderr):
        """Each message is its caption on a line of its own, then its text;
        a line that is one of Zelvor's captions begins the next message."""
        messages = []
        for line in stderr.splitlines(keepends=True):
            if line.rstrip("\n") in CAPTIONS or not messages:
                messages.append(Message(line.rstrip("\n"), ""))
            else:
                messages[-1].text += line
        return messages


class StraceRunner(LinuxRunner):
    """The Linux build under strace: the arguments begin with strace's own
    options, then the program. A sanitizer build checks no leaks there
    (LeakSanitizer cannot work under ptrace)."""

    name = "strace"

    def __init__(self):
        super().__init__(binary=shutil.which("strace") or "strace")

    def run(self, workspace, arguments, cwd=None, environment=None, answers=False):
        leaks_off = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        return super().run(workspace, arguments, cwd, {**leaks_off, **(environment or {})}, answers)


def make_runner():
    """The runner that ZELVOR_RUNNER names: linux (the default) or wine."""
    kind = os.environ.get("ZELVOR_RUNNER", "linux")
    if kind == "linux":
        return LinuxRunner()
    if kind == "wine":
        from wine_runner import WineRunner  # Wine's tools are needed only here
        return WineRunner()
    raise ValueError(f"unknown runner {kind}")
