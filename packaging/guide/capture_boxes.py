#!/usr/bin/env python3
"""Pictures of zelvor.exe's message boxes, for the guide.

    capture_boxes.py --exe build-windows/zelvor.exe --out FOLDER

Runs the given zelvor.exe under Wine on a virtual X display, in a fresh Wine
prefix whose drive C holds the sample OPZ folder, once for each message:
each run sets up the files that provoke its message, starts the program in a
Wine virtual desktop (so Wine draws the box's frame and caption itself, as
Windows does), waits for the box, checks its caption and text, makes it the
active window (activate_box.exe), captures it and presses OK. Each picture is FOLDER/<name>.png, without time
chunks, so two runs give the same bytes. "Not enough memory!" is provoked
for real: the longest report Zelvor opens, loaded with the Wine processes'
address space limited (RLIMIT_AS) to what the other runs took, so that the
report's block cannot be had.

Needs Xvfb, xdotool, Wine (wine64), ImageMagick's import, MinGW-w64's g++
(for the small helpers that hold a file open and activate a box) and two fonts: DejaVu Sans
(Debian's fonts-dejavu-core), which has the Cyrillic letters and stands in for
the boxes' font, Tahoma; and Wine's Marlett (fonts-wine), which draws the
caption's close button. Exits with 1 when a box does not appear or
differs from what is expected, after trying every picture.
"""
import argparse
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tests" / "e2e"))

from wine_session import (WINE64, WineSession, missing_tools, readable_text,  # noqa: E402
                          windows_path)

SAMPLE = REPOSITORY / "sample"
MARLETT = Path("/usr/share/wine/fonts/marlett.ttf")
DEJAVU_SANS = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
# Wine's own Tahoma, bold, spaces some Cyrillic letters apart in a caption;
# DejaVu Sans draws them evenly.
FONT_REGISTRY = """Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Tahoma"="DejaVu Sans"
"""
DESKTOP_NAME = "zelvor"
DESKTOP = f"/desktop={DESKTOP_NAME},640x300"
BOX_SECONDS = 30  # from the start of a run to its box, Wine's start-up included
STEADY_SECONDS = 0.3  # a box whose picture has not changed for this long is drawn
END_SECONDS = 15

ERROR = "Ошибка"
FATAL = "Fatal error"
VERSION_FILE = REPOSITORY / "VERSION"
USAGE_TEXT = ("Утилита формирования XML-файла с отчетом 1ДФ\r\n"
              "по созданному ранее DBF-отчету.\r\n"
              "Формат вызова:\r\n"
              "   zelvor.exe rep.dbf rep.xml\r\n")
REPORT = "C:\\reports\\report.dbf"
# The default declaration name holds the time of the run; the picture names a
# fixed moment, so that every run draws the same box.
DECLARATION = "C:\\opz\\xml\\2026_04_01_093005.xml"


def cp1251_lines(*lines):
    """A host file as OPZ writes it: Windows-1251, CR LF after every line."""
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def directory_of_offices(*rows):
    return cp1251_lines('<?xml version="1.0" encoding="windows-1251"?>', "<SPR_STI>", *rows,
                        "</SPR_STI>")


@dataclass
class Scene:
    picture: str  # the file name, without .png
    caption: str  # "Zelvor ": the usage box's, which adds the version
    text: str
    arguments: list = field(default_factory=lambda: [REPORT])
    prepare: object = None  # prepare(drive_c): changes the sample files
    held: str = None  # a file of drive C that another program holds open meanwhile
    limited: bool = False  # the Wine processes' address space limited (see WINE_MARGIN)


def remove(relative):
    return lambda drive_c: (drive_c / relative).unlink()


def write(relative, content):
    return lambda drive_c: (drive_c / relative).write_bytes(content)


def truncate_report(drive_c):
    report = drive_c / "reports" / "report.dbf"
    report.write_bytes(report.read_bytes()[:1000])  # the records run past the end


def remove_import_folder(drive_c):
    (drive_c / "OPZ" / "xml").rmdir()


# "Not enough memory!" is provoked for real: the Wine processes' address
# space is limited (RLIMIT_AS) to what Wine itself needs to run zelvor.exe and
# show a box, measured on this machine during the usage scene, plus
# WINE_MARGIN, and the report is as long as a report can be, so that loading
# it (one block of its length) fails. A 64-bit Wine process reserves about
# 1.6 GiB at its start and serves a program's memory from that reserve first:
# neither that reserve nor the margin holds a block of HUGE_REPORT_BYTES.
WINE_MARGIN = 256 * 2**20
HUGE_REPORT_BYTES = 2**31 - 1  # the longest report Zelvor opens


def write_huge_report(drive_c):
    """The sample report's header claiming as many records as fill
    HUGE_REPORT_BYTES, with its end-of-file mark, and nothing between: a file
    with a hole, which takes no disk space and is never read."""
    sample = (SAMPLE / "report.dbf").read_bytes()
    header_length, record_length = struct.unpack_from("<HH", sample, 8)
    records = (HUGE_REPORT_BYTES - header_length - 1) // record_length
    header = bytearray(sample[:header_length])
    struct.pack_into("<I", header, 4, records)
    with open(drive_c / "reports" / "report.dbf", "wb") as report:
        report.write(header)
        report.seek(header_length + records * record_length)
        report.write(b"\x1a")


SCENES = [
    Scene("usage", "Zelvor ", USAGE_TEXT, arguments=[]),
    Scene("settings-missing", ERROR, "Файл конфигурации C:\\OPZ\\spr\\SETTINGS.XML не найден.",
          prepare=remove("OPZ/spr/SETTINGS.XML")),
    Scene("settings-unreadable", ERROR, "Не могу загрузить настройки.",
          held="OPZ/spr/SETTINGS.XML"),
    Scene("offices-missing", ERROR, "Не могу загрузить список ДПИ.",
          prepare=remove("OPZ/spr/spr_sti.xml")),
    Scene("office-code-wrong", ERROR, "Неправильный код ДПИ в настройках ПО OPZ.",
          prepare=write("OPZ/spr/spr_sti.xml", directory_of_offices(
              "<ROW><C_STI>2651</C_STI>", "<NAME_STI>Печерський</NAME_STI></ROW>"))),
    Scene("offices-wrong", ERROR, "Неправильный справочник ДПИ.",
          prepare=write("OPZ/spr/spr_sti.xml", directory_of_offices(
              "<ROW><C_STI>2650</C_STI>", "<C_RAJ>50</C_RAJ>", "<A/>", "<B/>",
              "<NAME_STI>Печерський</NAME_STI></ROW>"))),
    Scene("report-cannot-open", FATAL, "Can't open DBF file!",
          arguments=["C:\\reports\\missing.dbf"]),
    Scene("report-invalid", FATAL, "Invalid DBF file!", prepare=truncate_report),
    Scene("save-failed", ERROR, f"Не могу сохранить файл {DECLARATION}.",
          arguments=[REPORT, DECLARATION], prepare=remove_import_folder),
    Scene("not-enough-memory", FATAL, "Not enough memory!", prepare=write_huge_report,
          limited=True),
]


class NoBox(Exception):
    """The box of a scene did not show, or showed something else."""


class BoxCamera(WineSession):
    """A Wine session that runs zelvor.exe in a virtual desktop and takes a
    picture of each box it shows."""

    def __init__(self, exe, work):
        self.exe = exe
        self.work = work
        self.wine_peak = 0  # the most address space a Wine process of a run took, in bytes
        super().__init__()
        shutil.copyfile(MARLETT, self.drive_c / "windows" / "Fonts" / MARLETT.name)
        registry = work / "fonts.reg"
        registry.write_text(FONT_REGISTRY.replace("\n", "\r\n"), encoding="utf-16")
        subprocess.run([WINE64, "reg", "import", windows_path(registry)], env=self.env,
                       stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=60)
        self.hold_file_exe = self._build_helper("hold_file")
        self.activate_box_exe = self._build_helper("activate_box")

    def _build_helper(self, name):
        """Builds the small Windows program packaging/guide/<name>.cpp."""
        exe = self.work / f"{name}.exe"
        subprocess.run(["x86_64-w64-mingw32-g++", "-municode", "-static", "-O2", "-o", str(exe),
                        str(Path(__file__).with_name(f"{name}.cpp"))], check=True)
        return exe

    def lay_out_drive_c(self):
        """Drive C as a user's: OPZ with the sample settings and an empty
        import folder, and the sample report in C:\\reports."""
        for name in ("OPZ", "reports"):
            shutil.rmtree(self.drive_c / name, ignore_errors=True)
        shutil.copytree(SAMPLE / "drive_c" / "OPZ", self.drive_c / "OPZ")
        (self.drive_c / "OPZ" / "xml").mkdir()
        (self.drive_c / "reports").mkdir()
        shutil.copyfile(SAMPLE / "report.dbf", self.drive_c / "reports" / "report.dbf")

    def take(self, scene, picture):
        """Runs |scene| and writes the picture of its box to |picture|."""
        self.lay_out_drive_c()
        if scene.prepare:
            scene.prepare(self.drive_c)
        holder = self._hold(scene.held) if scene.held else None
        try:
            self._run_and_capture(scene, picture)
        finally:
            if holder:
                self._end(holder)

    def _hold(self, relative):
        ready = self.work / "held"
        ready.unlink(missing_ok=True)
        command = [WINE64, str(self.hold_file_exe), windows_path(self.drive_c / relative),
                   windows_path(ready)]
        holder = self._launch(command, self.env, os.devnull)
        deadline = time.monotonic() + BOX_SECONDS
        while not ready.exists():
            if holder.poll() is not None or time.monotonic() > deadline:
                self._end(holder)
                raise NoBox(f"hold_file.exe could not hold {relative}")
            time.sleep(0.05)
        return holder

    def _run_and_capture(self, scene, picture):
        trace = self.work / "trace.txt"
        env = dict(self.env, WINEDEBUG="-all,trace+msgbox,+relay")
        command = [WINE64, "explorer", DESKTOP, windows_path(self.exe), *scene.arguments]
        limits = []
        if scene.limited:
            if not self.wine_peak:
                raise NoBox("no measure of what Wine needs: an earlier box failed")
            limits = [(resource.RLIMIT_AS, self.wine_peak + WINE_MARGIN)]
            print(f"Wine took at most {self.wine_peak >> 20} MiB of address space for a box; "
                  f"{scene.picture} runs with {(self.wine_peak + WINE_MARGIN) >> 20} MiB")
        desktop = self._launch(command, env, trace, limits)
        try:
            box = self._wait_for_box(desktop, trace)
            if not _same_caption(box, scene) or not _same_text(box, scene.text):
                raise NoBox(f"expected {scene.caption!r} {scene.text!r}, "
                            f"saw {box.caption!r} {box.text!r}")
            window = self._wait_for_window(box.caption)
            self._capture_steady(self._activate(box.caption), picture)
            if not scene.limited:
                self.wine_peak = max(self.wine_peak, _peak_address_space(desktop.pid))
            self._press_ok(window, box.caption)
            self._wait_for_end(desktop)
        finally:
            self._end(desktop)

    @staticmethod
    def _launch(command, env, output, limits=()):
        def set_limits():
            for limit, value in limits:
                resource.setrlimit(limit, (value, value))
        with open(output, "wb") as out:
            return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True,
                                    preexec_fn=set_limits if limits else None)

    def _wait_for_box(self, desktop, trace):
        deadline = time.monotonic() + BOX_SECONDS
        while True:
            boxes = self._traced_boxes(trace)
            if boxes:
                return boxes[0]
            if time.monotonic() > deadline:
                raise NoBox(f"no box within {BOX_SECONDS} s")
            if desktop.poll() is not None and not self._traced_boxes(trace):
                raise NoBox(f"the run ended ({desktop.returncode}) without a box")
            time.sleep(0.05)

    def _box_windows(self, caption):
        """The visible X windows named |caption|: on this display, the box's."""
        pattern = "^" + re.escape(caption) + "$"
        found = self._xdotool("search", "--onlyvisible", "--name", pattern).stdout.split()
        return [window.decode() for window in found]

    def _wait_for_window(self, caption):
        deadline = time.monotonic() + BOX_SECONDS
        while time.monotonic() < deadline:
            windows = self._box_windows(caption)
            if windows:
                return windows[-1]
            time.sleep(0.05)
        raise NoBox(f"box {caption!r} never showed on the display")

    def _activate(self, caption):
        """Makes the box captioned |caption| the active window, its caption in
        the active colour, as a user sees the box of the program just
        started; returns its place on the screen, as ImageMagick's geometry."""
        # Wine lets a window of the virtual desktop be active only while the
        # desktop's X window has the keyboard focus, which with no window
        # manager nobody gives it.
        for desktop in self._xdotool("search", "--onlyvisible", "--name",
                                     f"^{DESKTOP_NAME} - Wine desktop$").stdout.split():
            self._xdotool("windowfocus", "--sync", desktop.decode())
        time.sleep(STEADY_SECONDS)  # Wine takes the focus in before the box is activated
        place = self.work / "place.txt"
        place.unlink(missing_ok=True)
        command = [WINE64, "explorer", DESKTOP, windows_path(self.activate_box_exe), caption,
                   windows_path(place)]
        # The explorer that starts the helper in the desktop ends at once;
        # the helper writes its file when the box is active.
        helper = self._launch(command, self.env, os.devnull)
        deadline = time.monotonic() + BOX_SECONDS
        numbers = []
        while len(numbers) != 4 and time.monotonic() < deadline:
            time.sleep(0.05)
            text = place.read_text(encoding="ascii") if place.exists() else ""
            numbers = text.split() if text.endswith("\n") else []
        if helper.poll() is None:
            helper.wait(BOX_SECONDS)
        if len(numbers) != 4:
            raise NoBox(f"box {caption!r} could not be made active")
        x, y, width, height = numbers
        return f"{width}x{height}+{x}+{y}"

    def _capture_steady(self, place, picture):
        """Captures the screen at |place| until two pictures STEADY_SECONDS
        apart agree. Wine draws a virtual desktop's windows into the
        desktop's X window: a box's own X window may show an older picture."""
        previous = None
        deadline = time.monotonic() + BOX_SECONDS
        while time.monotonic() < deadline:
            subprocess.run(["import", "-window", "root", "-crop", place, "+repage", "-strip",
                            "-define", "png:exclude-chunks=date,time", f"png:{picture}"],
                           env=self.env, check=True, timeout=10)
            current = picture.read_bytes()
            if current == previous:
                return
            previous = current
            time.sleep(STEADY_SECONDS)
        raise NoBox("the box kept changing")

    def _press_ok(self, window, caption):
        for _ in range(5):
            self._xdotool("key", "--window", window, "space")
            time.sleep(0.3)
            if not self._box_windows(caption):
                return
        raise NoBox(f"box {caption!r} did not close")

    @staticmethod
    def _wait_for_end(process):
        try:
            process.wait(END_SECONDS)
        except subprocess.TimeoutExpired:
            raise NoBox(f"the desktop did not close within {END_SECONDS} s") from None

    def _end(self, process):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)
        # Whatever the run left in the prefix (a program, the desktop) ends too.
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)
        subprocess.run(["wineserver", "-w"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)


def _peak_address_space(session):
    """The most address space (VmPeak) that a process of |session| has taken
    so far, in bytes: the Wine desktop, the program and its helpers."""
    peak = 0
    for entry in Path("/proc").iterdir():
        try:
            stat = (entry / "stat").read_text()
            if int(stat.rpartition(")")[2].split()[3]) != session:
                continue
            status = (entry / "status").read_text()
        except (OSError, ValueError, IndexError):
            continue
        found = re.search(r"^VmPeak:\s+(\d+) kB", status, re.M)
        peak = max(peak, int(found[1]) * 1024 if found else 0)
    return peak


def _same_caption(box, scene):
    """The usage box's caption holds the version, which VERSION gives (where
    that file is missing, any version)."""
    if scene.caption != "Zelvor ":
        return box.caption == scene.caption
    if VERSION_FILE.exists():
        return box.caption == scene.caption + VERSION_FILE.read_text(encoding="ascii").strip()
    return box.caption.startswith(scene.caption)


def _same_text(box, expected):
    """Wine's trace gives the start of a long text only."""
    text = readable_text(box.text)
    return text == expected or (box.cut and expected.startswith(text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", required=True, type=Path, help="the zelvor.exe to run")
    parser.add_argument("--out", required=True, type=Path, help="the folder for the pictures")
    options = parser.parse_args()
    missing = missing_tools() + [tool for tool in ("import", "x86_64-w64-mingw32-g++")
                                 if not shutil.which(tool)]
    missing += [str(font) for font in (MARLETT, DEJAVU_SANS) if not font.exists()]
    if missing:
        sys.exit(f"capture_boxes.py needs {', '.join(missing)}")
    options.out.mkdir(parents=True, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="zelvor-boxes.") as work:
        camera = BoxCamera(options.exe.resolve(), Path(work))
        try:
            for scene in SCENES:
                picture = options.out / f"{scene.picture}.png"
                try:
                    camera.take(scene, picture)
                    print(f"{picture}")
                except NoBox as failure:
                    picture.unlink(missing_ok=True)
                    failures.append(f"{scene.picture}: {failure}")
        finally:
            camera.close()
    for failure in failures:
        print(f"no picture: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
