"""What every run of the Linux build keeps to, on generated cases.

Each example is a folder of files with random names (reports, damaged
reports, XML files, blanks, text, empty files, links, named pipes, folders,
names that name nothing) and a command line of one to four of those names.
The test tells by itself, from the files, what the run must do (argument 2
a target or a report, which report converts and which fails), runs Zelvor
there as a user runs it, and checks what always holds: no report changes
but for its own header terminator, nothing changes outside the target and
the import folder, a message exactly when the exit status is 1, a readable
declaration for each report converted and a message for each that fails,
no temporary file left.

ZELVOR_PROPERTY_EXAMPLES sets how many examples are run (then drawn at
random; otherwise a fixed set, the same on every run).
"""
import glob
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path

from declaration_check import mask_fill_dates, xmllint_problems
from test_faults import USER_ID, is_sanitized
from test_run import EXPECTED
from zelvor_runner import SAMPLE, LinuxRunner, Workspace


def _import_hypothesis():
    """hypothesis, from this Python's own paths or else from Debian's, where
    the package python3-hypothesis puts it (a python3 of pyenv or a venv
    does not look there); None when it is in neither."""
    try:
        import hypothesis
        return hypothesis
    except ImportError:
        pass
    sys.path.extend(sorted(glob.glob("/usr/lib/python3/dist-packages")))
    try:
        import hypothesis
        return hypothesis
    except ImportError:
        return None


hypothesis = _import_hypothesis()
if hypothesis is not None:
    from hypothesis import strategies as st
    from hypothesis.configuration import set_hypothesis_home_dir

    # hypothesis keeps its caches out of the tree (it keeps no examples:
    # database=None below).
    if not os.environ.get("HYPOTHESIS_STORAGE_DIRECTORY"):
        set_hypothesis_home_dir(os.path.join(tempfile.gettempdir(), "zelvor-hypothesis"))
NO_HYPOTHESIS = "hypothesis is missing (Debian package python3-hypothesis)"

RUNS_HERE = os.environ.get("ZELVOR_RUNNER", "linux") == "linux"
BINARY = os.environ.get("ZELVOR_BINARY", str(Path(__file__).resolve().parents[2] / "build" / "zelvor"))
ASKED_EXAMPLES = os.environ.get("ZELVOR_PROPERTY_EXAMPLES")
TIMEOUT_SECONDS = 20

SAMPLE_REPORT = (SAMPLE / "report.dbf").read_bytes()
EXPECTED_DECLARATION = (EXPECTED / "sample.xml").read_bytes()
TEMPORARY_NAME = re.compile(r"^\..*\.zelvor-\d+-\d+\.tmp$")
CANNOT_OPEN = ("Fatal error", "Can't open DBF file!")
INVALID = ("Fatal error", "Invalid DBF file!")
SAVE_CAPTION = "Ошибка"
OWN_DESCRIPTOR = "/dev/stdout"


# ---- The files of an example ----------------------------------------------

def header_length(report):
    return struct.unpack_from("<h", report, 8)[0]


def terminator_offset(report):
    """Where the header's terminator is: after the 32-byte descriptors that
    fit in the header."""
    return 32 + 32 * ((header_length(report) - 32) // 32)


def sample_variant(variant):
    """The sample report as it is, or changed in a way that keeps it a
    well-formed report."""
    report = bytearray(SAMPLE_REPORT)
    terminator = terminator_offset(report)
    if variant == "first byte <":
        report[0] = ord("<")
    elif variant == "terminator 0x00":
        report[terminator] = 0
    elif variant == "two terminator bytes 0x0A 0x00":
        # One more byte in the header, after the terminator.
        report[terminator:terminator + 1] = b"\x0a\x00"
        struct.pack_into("<h", report, 8, header_length(report) + 1)
    return bytes(report)


XML_TEXT = '<?xml version="1.0" encoding="windows-1251"?>\r\n<DECLAR/>\r\n'
BYTE_ORDER_MARKS = {"none": ("ascii", ""), "UTF-8": ("utf-8", "\ufeff"),
                    "UTF-16LE": ("utf-16-le", "\ufeff"), "UTF-16BE": ("utf-16-be", "\ufeff")}


@dataclass(frozen=True)
class Entry:
    """A file of the example's folder: its name, what it is and what
    decides its bytes or what it links to."""
    name: str
    kind: str  # report, truncated, xml, blanks, empty, text, link, fifo, folder
    detail: object = None

    def content(self):
        if self.kind == "report":
            return sample_variant(self.detail)
        if self.kind == "truncated":
            return SAMPLE_REPORT[:self.detail]
        if self.kind == "xml":
            byte_order_mark, blanks = self.detail
            encoding, mark = BYTE_ORDER_MARKS[byte_order_mark]
            return (mark + blanks + XML_TEXT).encode(encoding)
        if self.kind == "blanks":
            return self.detail.encode("ascii")
        if self.kind == "empty":
            return b""
        if self.kind == "text":
            return self.detail.encode("utf-8")
        return None

    def make(self, folder):
        path = folder / self.name
        if self.kind == "link":
            path.symlink_to(self.detail)
        elif self.kind == "fifo":
            os.mkfifo(path, 0o600)
        elif self.kind == "folder":
            path.mkdir()
        else:
            path.write_bytes(self.content())


@dataclass(frozen=True)
class Scenario:
    entries: tuple
    arguments: tuple  # "{here}" stands for the example's folder

    def arguments_in(self, folder):
        return tuple(argument.replace("{here}", str(folder)) for argument in self.arguments)

    def command_line(self):
        return " ".join(["zelvor", *(repr(a) if set(a) & set(" '-") or not a.isprintable() else a
                                     for a in self.arguments)])


# ---- What the run must do, told from the files ------------------------------

def is_well_formed_report(content):
    """A table Zelvor opens: at least 32 bytes and below 2 GiB, a header of
    32 bytes or more within the file, records of a byte or more, a record
    count not negative, and every record within the file."""
    if content is None or not 32 <= len(content) <= 2**31 - 1:
        return False
    count, header, record = struct.unpack_from("<ihh", content, 4)
    return (32 <= header <= len(content) and record >= 1 and count >= 0 and
            header + count * record <= len(content))


def written_back(report):
    """|report| as its write-back leaves it: a header that ends one or two
    bytes after its descriptors gets 0x0D there, then a blank."""
    written = bytearray(report)
    terminator = terminator_offset(report)
    ending = header_length(report) - terminator
    if ending in (1, 2):
        written[terminator:terminator + ending] = b"\x0d\x20"[:ending]
    return bytes(written)


def holds_no_xml(start):
    """True when a file beginning with |start| cannot begin an XML file:
    after an optional byte-order mark and white space comes something else
    than "<". A start of white space only may hold a declaration."""
    encoding = "latin-1"
    for mark, name in ((b"\xef\xbb\xbf", "latin-1"), (b"\xff\xfe", "utf-16-le"),
                       (b"\xfe\xff", "utf-16-be")):
        if start.startswith(mark):
            start, encoding = start[len(mark):], name
            break
    if encoding != "latin-1":
        start = start[:len(start) // 2 * 2]
    for character in start.decode(encoding, "replace"):
        if character not in " \t\r\n":
            return character != "<"
    return False


def stat_or_none(path, follow=True):
    try:
        return os.stat(path) if follow else os.lstat(path)
    except OSError:
        return None


def same_file(a, b):
    first, second = stat_or_none(a), stat_or_none(b)
    return bool(first and second and (first.st_dev, first.st_ino) == (second.st_dev, second.st_ino))


def read_regular(path):
    """The bytes of the regular file at |path| (through links), or None."""
    info = stat_or_none(path)
    return Path(path).read_bytes() if info and stat.S_ISREG(info.st_mode) else None


def is_named_as_report(path):
    """True when |path| ends in .dbf, in any case, once the dots and blanks
    that end it and a last "/." are dropped, as Windows drops them."""
    while True:
        kept = path.rstrip(". ")
        dropped, path = path[len(kept):], kept
        if dropped != "." or not path.endswith(("/", "\\")):
            return path.lower().endswith(".dbf")
        path = path[:-1]


def report_line(name):
    """|name| as a message names it: a control character (C0, DEL, C1,
    U+2028, U+2029) shows as "?"."""
    return "".join("?" if ord(c) < 0x20 or 0x7f <= ord(c) <= 0x9f or c in "\u2028\u2029" else c
                   for c in name)


def name_where_links_lead(path):
    """The file name of what |path| leads to through its symbolic links,
    each followed in turn; its own name when it is no link or they loop."""
    at = path
    for _ in range(41):
        if not os.path.islink(at):
            return os.path.basename(at)
        at = os.path.join(os.path.dirname(at), os.readlink(at))
    return os.path.basename(path)


def argument_two_is_target(first, second):
    """True when |second| is where the one declaration goes: one of the
    process's own descriptors, the report itself (a save that fails), a
    path that names nothing, no regular file, an empty file, or a file
    that may begin an XML file and is no well-formed report. A name ending
    in .dbf is a report's, and so is a link that leads to one."""
    if second == OWN_DESCRIPTOR or same_file(first, second):
        return True
    if is_named_as_report(second) or is_named_as_report(name_where_links_lead(second)):
        return False
    info = stat_or_none(second)
    if info is None or not stat.S_ISREG(info.st_mode) or info.st_size == 0:
        return True
    content = Path(second).read_bytes()
    if is_well_formed_report(content):
        return False
    return not holds_no_xml(content[:4096])


def save_outcome(report, target):
    """Where the declaration of |report| lands: ("import folder", None),
    ("standard output", None), ("pipe", its path) or ("file", its path);
    None when the save fails."""
    if target is None:
        return "import folder", None
    if target == OWN_DESCRIPTOR:
        return "standard output", None
    if same_file(report, target):
        return None
    info = stat_or_none(target)
    if info is None:
        # A link that leads nowhere gets the file it names.
        file = os.path.realpath(target)
        return ("file", file) if os.path.isdir(os.path.dirname(file)) else None
    if stat.S_ISDIR(info.st_mode):
        return None
    return "pipe" if stat.S_ISFIFO(info.st_mode) else "file", os.path.realpath(target)


@dataclass
class Expected:
    answers: bool = False  # --help or --version on standard output
    refused: bool = False  # argument 1 is an unknown option
    several: bool = False
    target: str = None
    # For each report in order: its name as given, then None when it
    # converts, else the caption and first line of its message.
    reports: tuple = ()
    saved_to: tuple = ()  # where each declaration landed
    converted_files: frozenset = frozenset()  # (device, inode) of each report converted

    def landings(self, where):
        return [landed for landed, _ in self.saved_to].count(where)

    def files(self, where):
        return [path for landed, path in self.saved_to if landed == where]


def expected_run(arguments):
    """What Zelvor does with |arguments|, run in the current folder."""
    first = arguments[0]
    exists = stat_or_none(first)
    if first in ("--help", "-h", "--version") and (exists is None or stat.S_ISDIR(exists.st_mode)):
        return Expected(answers=True)
    if first.startswith("-") and stat_or_none(first, False) is None:
        return Expected(refused=True)
    expected = Expected()
    # Three arguments or more are all reports.
    if len(arguments) == 2 and argument_two_is_target(first, arguments[1]):
        expected.target = arguments[1]
        names = [first]
    else:
        names = list(arguments)
        expected.several = len(names) > 1
    outcomes, saved, converted = [], [], set()
    for name in names:
        info = stat_or_none(name)
        failure = None
        if info is None or stat.S_ISDIR(info.st_mode):
            failure = CANNOT_OPEN
        elif not is_well_formed_report(read_regular(name)):
            failure = INVALID  # a pipe opens, and is 0 bytes long
        else:
            landed = save_outcome(name, expected.target)
            if landed is None:
                failure = (SAVE_CAPTION, f"Не могу сохранить файл {report_line(expected.target)}.")
            else:
                saved.append(landed)
                converted.add((info.st_dev, info.st_ino))
        outcomes.append((name, failure))
    expected.reports, expected.saved_to = tuple(outcomes), tuple(saved)
    expected.converted_files = frozenset(converted)
    return expected


# ---- What is there before and after ----------------------------------------

def snapshot(root):
    """Every path under |root|: its kind, permission bits, bytes (a regular
    file's; a pipe is never read), link text, file (device and inode) and a
    regular file's modification time."""
    files = {}
    for folder, folders, names in os.walk(root):
        for name in folders + names:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            kind = stat.S_IFMT(info.st_mode)
            files[path] = (kind, stat.S_IMODE(info.st_mode),
                           Path(path).read_bytes() if stat.S_ISREG(info.st_mode) else None,
                           os.readlink(path) if stat.S_ISLNK(info.st_mode) else None,
                           (info.st_dev, info.st_ino),
                           info.st_mtime_ns if stat.S_ISREG(info.st_mode) else None)
    return files


def in_import_folder(path):
    return Path(path).parent.parts[-3:] == ("drive_c", "OPZ", "xml")


def read_pipes(readers):
    """What each pipe held when the run ended."""
    held = {}
    for path, fd in readers.items():
        chunks = []
        while True:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            chunks.append(chunk)
        held[path] = b"".join(chunks)
    return held


def user_preparation():
    """Run in the child before Zelvor starts: as from a shell, the umask 077
    and every signal at its default (Python ignores SIGPIPE and SIGXFSZ)."""
    os.umask(0o077)
    for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


class Example:
    """One example's folder, with a drive C, and a run of Zelvor in it as a
    user who is not root (from root, setpriv drops to USER_ID)."""

    def __init__(self, binary):
        self.workspace = Workspace()
        self.workspace.report.unlink()
        self.root = self.workspace.root
        self.binary = binary

    def remove(self):
        self.workspace.remove()

    def make(self, entries):
        for entry in entries:
            entry.make(self.root)
        if os.geteuid() == 0:
            for path in [self.root, *self.root.rglob("*")]:
                os.lchown(path, USER_ID, USER_ID)

    def run(self, arguments):
        command = [self.binary, *arguments]
        if os.geteuid() == 0:
            command = ["setpriv", f"--reuid={USER_ID}", f"--regid={USER_ID}", "--clear-groups",
                       *command]
        environment = LinuxRunner._environment(self.workspace)
        return subprocess.run(command, cwd=self.root, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=user_preparation, timeout=TIMEOUT_SECONDS)


# ---- The examples -----------------------------------------------------------

if hypothesis is not None:
    FILE_KINDS = ("report", "truncated", "xml", "blanks", "empty", "text")
    OPTION_NAMES = ("--help", "-h", "--version")
    NOWHERE = ("gone.dbf", "gone.xml", "gone", "nodir/out.xml")

    # A line end or a tab in a name stays on the report's line; dots and
    # blanks after ".dbf" are dropped by Windows.
    stems = st.text(alphabet="abqz жовтЗвіт", min_size=1, max_size=6) | st.builds(
        lambda a, control, b: a + control + b, st.text(alphabet="abqz", max_size=2),
        st.sampled_from(["\n", "\t"]), st.text(alphabet="abqz", min_size=1, max_size=2))
    endings = st.sampled_from([".dbf", ".DBF", ".xml", "", ".dbf.", ".DBF ", ".dbf. ."])
    blank_runs = st.builds(lambda character, count: character * count,
                           st.sampled_from([" ", "\r\n", "\t"]),
                           st.sampled_from([1, 2, 3, 4095, 4096, 4097, 9000]))
    details = {
        "report": st.sampled_from(["as is", "first byte <", "terminator 0x00",
                                   "two terminator bytes 0x0A 0x00"]),
        "truncated": st.integers(0, len(SAMPLE_REPORT) - 1),
        "xml": st.tuples(st.sampled_from(sorted(BYTE_ORDER_MARKS)), st.just("") | blank_runs),
        "blanks": blank_runs,
        "empty": st.none(),
        "text": st.sampled_from(["notes\r\n", "Звіт за квартал\n", "x" * 40]),
        "fifo": st.none(),
        "folder": st.none(),
    }

    @st.composite
    def entry_names(draw, kind):
        """A name for a file of |kind|: Cyrillic, blanks, a leading "-"
        (a regular file's only) or an option's name."""
        if kind in FILE_KINDS and draw(st.integers(0, 9)) == 0:
            return draw(st.sampled_from(OPTION_NAMES))
        dash = "-" if kind in FILE_KINDS and draw(st.booleans()) else ""
        return dash + draw(stems) + draw(endings)

    @st.composite
    def scenarios(draw):
        """Entries, reports most often, and a command line of mostly their
        names: argument 1 most often a report's."""
        entries, taken = [], set()
        kinds = st.sampled_from(("report",) * 4 + FILE_KINDS + ("link", "link", "fifo", "folder"))
        for kind in draw(st.lists(kinds, min_size=1, max_size=6)):
            name = draw(entry_names(kind))
            if name in taken:
                continue
            taken.add(name)
            if kind == "link":
                detail = draw(st.sampled_from(sorted(taken - {name}) + list(NOWHERE)))
            else:
                detail = draw(details[kind])
            entries.append(Entry(name, kind, detail))
        reports = sorted(entry.name for entry in entries if entry.kind == "report")
        names = st.sampled_from(sorted(taken))
        others = st.sampled_from(NOWHERE + OPTION_NAMES)
        spelled = st.builds(lambda name, way: way + name, st.one_of(names, names, names, others),
                            st.sampled_from(["", "./", "{here}/"]))
        first = st.sampled_from(reports) if reports else spelled
        arguments = [draw(st.one_of(first, first, spelled))]
        arguments += draw(st.lists(spelled, max_size=3))
        # Argument 2 of two only: of three or more it is a report, and
        # whether standard output opens as one depends on who runs the test.
        if len(arguments) == 2 and draw(st.integers(0, 9)) == 0:
            arguments[1] = OWN_DESCRIPTOR
        return Scenario(tuple(entries), tuple(arguments))

    def example_budget():
        if ASKED_EXAMPLES:
            return int(ASKED_EXAMPLES)
        return 40 if os.path.exists(BINARY) and is_sanitized(BINARY) else 80

    def property_settings(test):
        return hypothesis.settings(
            max_examples=example_budget(), derandomize=not ASKED_EXAMPLES, database=None,
            deadline=None, print_blob=True,
            suppress_health_check=list(hypothesis.HealthCheck))(test)

    def given_scenarios(test):
        return property_settings(hypothesis.given(scenarios())(test))

    def fixed(*scenario_list):
        """Cases found once, kept: each runs before the generated ones."""
        def add(test):
            for scenario in reversed(scenario_list):
                test = hypothesis.example(scenario)(test)
            return test
        return add
else:
    def given_scenarios(test):
        return test

    def fixed(*scenario_list):
        return lambda test: test


@unittest.skipUnless(RUNS_HERE, "the Linux build runs here; Wine runs are too slow for it")
class RunPropertiesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if hypothesis is None:
            if os.environ.get("CI") == "true":
                raise AssertionError(NO_HYPOTHESIS)
            raise unittest.SkipTest(NO_HYPOTHESIS)
        cls.binary_folder = Path(tempfile.mkdtemp(prefix="zelvor-properties."))
        cls.binary = cls.binary_folder / "zelvor"
        shutil.copyfile(BINARY, cls.binary)
        os.chmod(cls.binary_folder, 0o755)
        os.chmod(cls.binary, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.binary_folder, ignore_errors=True)

    @fixed(
        # A well-formed report whose first byte is "<" is no place for a
        # declaration: it was replaced by the declaration of argument 1.
        Scenario((Entry("a.dbf", "report", "as is"), Entry("b.dbf", "report", "first byte <")),
                 ("a.dbf", "b.dbf")),
        # Corners a fixed draw may pass by: a named pipe as the target, the
        # report's own name as the target, more blanks than are looked at
        # before the XML, and a link that leads nowhere as the target.
        Scenario((Entry("звіт 1.DBF", "report", "two terminator bytes 0x0A 0x00"),
                  Entry("pipe", "fifo")), ("звіт 1.DBF", "pipe")),
        Scenario((Entry("-a.dbf", "report", "terminator 0x00"),), ("-a.dbf", "./-a.dbf")),
        Scenario((Entry("a.dbf", "report", "as is"), Entry("out", "xml", ("UTF-8", " " * 4097))),
                 ("a.dbf", "out")),
        Scenario((Entry("a.dbf", "report", "as is"), Entry("to", "link", "gone.xml")),
                 ("a.dbf", "to")),
        # An XML file that Windows names b.dbf was replaced; a name with a
        # line end passed for two lines of a message.
        Scenario((Entry("a.dbf", "report", "as is"), Entry("b.dbf.", "xml", ("none", ""))),
                 ("a.dbf", "b.dbf.")),
        Scenario((Entry("a.dbf", "report", "as is"), Entry("q\nb.dbf", "truncated", 40)),
                 ("a.dbf", "q\nb.dbf")),
        # An old declaration among files dropped together was replaced and
        # the files after it never converted; a link to an empty .dbf let the
        # declaration replace it; a C1 control passed into the report line.
        Scenario((Entry("a.dbf", "report", "as is"), Entry("old.xml", "xml", ("none", "")),
                  Entry("b.dbf", "report", "as is")), ("a.dbf", "old.xml", "b.dbf")),
        Scenario((Entry("a.dbf", "report", "as is"), Entry("e.dbf", "empty"),
                  Entry("l.xml", "link", "e.dbf")), ("a.dbf", "l.xml")),
        Scenario((Entry("a.dbf", "report", "as is"), Entry("q\x85\u2028b.dbf", "truncated", 40)),
                 ("a.dbf", "q\x85\u2028b.dbf")),
    )
    @given_scenarios
    def test_a_run_keeps_its_promises(self, scenario):
        example = Example(str(self.binary))
        try:
            self.check(example, scenario)
        finally:
            example.remove()

    def check(self, example, scenario):
        example.make(scenario.entries)
        root = example.root
        before = snapshot(root)
        arguments = scenario.arguments_in(root)
        os.chdir(root)
        try:
            expected = expected_run(arguments)
        finally:
            os.chdir("/")
        readers = {path: os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                   for path, state in before.items() if state[0] == stat.S_IFIFO}
        try:
            try:
                completed = example.run(arguments)
            except subprocess.TimeoutExpired:
                self.fail(f"{scenario.command_line()}: no end within {TIMEOUT_SECONDS} s")
            pipes = read_pipes(readers)
        finally:
            for fd in readers.values():
                os.close(fd)
        after = snapshot(root)
        context = f"\n{scenario.command_line()}\n{scenario}\nstderr: {completed.stderr!r}"
        stderr = completed.stderr.decode("utf-8")
        messages = LinuxRunner._messages(stderr)

        # A message exactly when the run fails.
        self.assertEqual(1 if stderr else 0, completed.returncode, context)
        if expected.answers:
            self.assertEqual(("", 0), (stderr, completed.returncode), context)
            self.assertNotEqual(b"", completed.stdout, context)
            self.assertEqual(before, after, context)
            return
        if expected.refused:
            self.assertEqual((1, 1), (len(messages), completed.returncode), context)
            self.assertEqual(before, after, context)
            return
        failures = [(name, failure) for name, failure in expected.reports if failure]
        self.assertEqual(1 if failures else 0, completed.returncode, context)
        texts = [m.text.rstrip("\n") for m in messages]
        if expected.several:
            self.assertEqual([report_line(name) for name, _ in failures],
                             [text.split("\n")[-1] for text in texts], context)
            texts = [text.rsplit("\n", 1)[0] for text in texts]
        self.assertEqual([failure for _, failure in failures],
                         [(m.caption, text) for m, text in zip(messages, texts)], context)

        self.assertNothingElseChanged(expected, before, after, context)
        self.assertDeclarations(expected, before, after, completed.stdout, pipes, context)
        left = [path for path in after if TEMPORARY_NAME.match(os.path.basename(path))]
        self.assertEqual([], left, context)

    def assertDeclarations(self, expected, before, after, output, pipes, context):
        """One readable declaration, the sample's, wherever each conversion
        saved it; nothing on standard output or in a pipe besides."""
        declarations = [path for path in after if in_import_folder(path)]
        self.assertEqual(expected.landings("import folder"), len(declarations), context)
        declarations += expected.files("file")
        for path in declarations:
            self.assertIn(path, after, context)
            self.assertEqual(stat.S_IFREG, after[path][0], context)
            self.assertEqual(0o600 if path not in before else before[path][1], after[path][1],
                             context)
            self.assertDeclaration(after[path][2], context)
        self.assertEqual(output if expected.landings("standard output") else b"",
                         output, context)
        if expected.landings("standard output"):
            self.assertDeclaration(output, context)
        for path, held in pipes.items():
            if path in expected.files("pipe"):
                self.assertDeclaration(held, context)
            else:
                self.assertEqual(b"", held, context)

    def assertDeclaration(self, content, context):
        with tempfile.NamedTemporaryFile(suffix=".xml") as file:
            file.write(content)
            file.flush()
            self.assertEqual("", xmllint_problems(file.name), context)
        self.assertEqual(EXPECTED_DECLARATION, mask_fill_dates(content), context)

    def assertNothingElseChanged(self, expected, before, after, context):
        """Every path but the target's file and the import folder's
        declarations is as it was; a report converted differs only by its
        header terminator, which its write-back normalises, and its time."""
        declared = expected.files("file")
        for path in sorted(set(before) | set(after)):
            was, now = before.get(path), after.get(path)
            what = path
            if was and was[0] == stat.S_IFREG and is_well_formed_report(was[2]):
                what = f"report {path}"
                if was[4] in expected.converted_files:
                    was = (*was[:2], written_back(was[2]), *was[3:5], now and now[5])
            elif path in declared or in_import_folder(path):
                continue
            self.assertEqual(was, now, what + context)


if __name__ == "__main__":
    unittest.main()
