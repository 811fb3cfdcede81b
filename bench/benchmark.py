#!/usr/bin/env python3
"""Times Zelvor against the tools a user would reach for to read a report.

    benchmark.py --zelvor PATH --floor PATH [--sizes N ...] [--repeat K] [--smoke]

Generates one report for each size (make_report.py) in a temporary folder,
then times, K times each with the median taken, and the tools taken in turn
within each repetition so that a drift of the machine's speed touches all:

  zelvor   converting the report into a temporary drive C (the declaration
           to an explicit path; the report is written back in place, with
           the same bytes, as every run does);
  dbview   `dbview -b` dumping the same report to /dev/null;
  dbfdump  `dbfdump` dumping the same report to /dev/null;
  floor    the floor program (floor.cpp): the report read whole, a buffer of
           the declaration's size filled and written in one call to a new
           file, flushed to disk, renamed into place, the folder flushed, and
           the report written back; it reports the time its flushes took.

Before each timed run the declaration and the floor's file are removed, so
each run writes a new file, as Zelvor does with its default time-stamped path;
everything written so far is put on disk (sync), so that no run's flush pays
for another's writes; and the floor runs once untimed, on a buffer half as
large again as the declaration: the first program to map huge pages after
dbfdump pays a tenth of a second of system time, which would otherwise fall
on whichever command follows it, and a program that needs more huge pages
than the untimed run freed pays a part of it (compaction), so the untimed run
frees more than any timed command maps.

Each timed run gives its wall-clock time and its CPU time (user + system,
from the resource usage of the waited-for child). Each command runs once
untimed first (a warm page cache for all). Zelvor's
peak memory is the maximum resident set that `/usr/bin/time -v` reports for
one more run. Prints one table and the ratios against the targets; the
targets are reported, never enforced: the exit status is non-zero only when
a command fails.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from make_report import make_report
from report_table import print_results

REPOSITORY = Path(__file__).resolve().parents[1]
SIZES = [1000, 10000, 50000, 99990]
SMOKE_SIZES = [1000]


class Failure(Exception):
    pass


def run(command, stdout=subprocess.DEVNULL, env=None):
    completed = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, env=env)
    if completed.returncode != 0 or (command[0].endswith("zelvor") and completed.stderr):
        raise Failure("%s exited with %d: %s" % (" ".join(map(str, command)), completed.returncode,
                                                 completed.stderr.decode("utf-8", "replace").strip()))
    return completed


class Case:
    """One report and the commands that are timed on it."""

    def __init__(self, folder, rows, zelvor, floor_program):
        self.rows = rows
        self.report = folder / ("report_%d.dbf" % rows)
        self.report.write_bytes(make_report(rows))
        self.report_bytes = self.report.read_bytes()
        self.report_size = len(self.report_bytes)
        self.declaration = folder / ("declaration_%d.xml" % rows)
        self.filler = folder / ("floor_%d.xml" % rows)
        self.drive_c = folder / "drive_c"
        self.zelvor_command = [zelvor, str(self.report), str(self.declaration)]
        self.environment = dict(os.environ, ZELVOR_DRIVE_C=str(self.drive_c))
        self.floor_program = floor_program
        self.declaration_size = 0
        self.flush_seconds = []
        self.times = {}
        self.cpu_times = {}
        self.flush = 0.0

    def remove_outputs(self):
        """Each timed run writes a new file, as Zelvor's default path does."""
        for path in (self.declaration, self.filler):
            if path.exists():
                path.unlink()

    def settle(self):
        """Untimed, before each timed run: the outputs removed; everything
        written so far put on disk, so that no run's flush pays for another's
        writes; and one floor run, which takes the cost that the first
        program to map huge pages after a large one (dbfdump) pays, so that
        every timed run finds memory in the same state. Its buffer is half as
        large again as the declaration: it leaves free at least the huge
        pages that any timed command maps (Zelvor's blocks of row numbers
        and taxpayer numbers come on top of the declaration's)."""
        self.remove_outputs()
        os.sync()
        run([self.floor_program, str(self.report), str(self.declaration_size * 3 // 2),
             str(self.filler)], stdout=subprocess.PIPE)
        self.remove_outputs()

    def zelvor(self):
        run(self.zelvor_command, env=self.environment)

    def dbview(self):
        run(["dbview", "-b", str(self.report)])

    def dbfdump(self):
        run(["dbfdump", str(self.report)])

    def floor(self):
        completed = run([self.floor_program, str(self.report), str(self.declaration_size),
                         str(self.filler)], stdout=subprocess.PIPE)
        self.flush_seconds.append(float(completed.stdout))

    def commands(self):
        return {"zelvor": self.zelvor, "dbview": self.dbview, "dbfdump": self.dbfdump,
                "floor": self.floor}

    def warm_up(self):
        self.zelvor()
        if self.report.read_bytes() != self.report_bytes:
            raise Failure("zelvor changed the bytes of %s" % self.report.name)
        self.declaration_size = self.declaration.stat().st_size
        if self.declaration_size == 0:
            raise Failure("zelvor wrote an empty declaration for %s" % self.report.name)
        for name, command in self.commands().items():
            if name != "zelvor":
                command()

    def peak_memory_bytes(self):
        completed = run(["/usr/bin/time", "-v", *self.zelvor_command], env=self.environment)
        found = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", completed.stderr)
        if not found:
            raise Failure("/usr/bin/time -v reported no maximum resident set size")
        return int(found.group(1)) * 1024


def children_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def seconds(command):
    """The wall-clock and CPU seconds (user + system) of |command|'s children."""
    cpu_start = children_cpu_seconds()
    start = time.perf_counter()
    command()
    return time.perf_counter() - start, children_cpu_seconds() - cpu_start


def measure(cases, repeat):
    samples = {id(case): {name: [] for name in case.commands()} for case in cases}
    for case in cases:
        case.flush_seconds.clear()  # the warm-up's flush is not counted
    for _ in range(repeat):
        for case in cases:
            for name, command in case.commands().items():
                case.settle()
                samples[id(case)][name].append(seconds(command))
    for case in cases:
        runs = samples[id(case)]
        case.times = {name: statistics.median(wall for wall, _ in runs[name]) for name in runs}
        case.cpu_times = {name: statistics.median(cpu for _, cpu in runs[name]) for name in runs}
        case.flush = statistics.median(case.flush_seconds)
        case.peak_memory = case.peak_memory_bytes()


def missing_tools():
    return [tool for tool in ("dbview", "dbfdump", "/usr/bin/time")
            if shutil.which(tool) is None]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zelvor", required=True, help="the zelvor binary to time")
    parser.add_argument("--floor", required=True, help="the floor program (floor.cpp) built")
    parser.add_argument("--sizes", type=int, nargs="+", default=SIZES, help="employee rows per report")
    parser.add_argument("--repeat", type=int, default=7, help="timed runs of each command")
    parser.add_argument("--smoke", action="store_true", help="only the smallest size, one run each")
    arguments = parser.parse_args()
    if arguments.smoke:
        arguments.sizes, arguments.repeat = SMOKE_SIZES, 1
    missing = missing_tools()
    if missing:
        print("missing: %s (Debian packages dbview, shapelib, time)" % " ".join(missing), file=sys.stderr)
        return 1
    zelvor = str(Path(arguments.zelvor).resolve())
    floor_program = str(Path(arguments.floor).resolve())
    with tempfile.TemporaryDirectory(prefix="zelvor-bench.") as temporary:
        folder = Path(temporary)
        shutil.copytree(REPOSITORY / "sample" / "drive_c", folder / "drive_c")
        (folder / "drive_c" / "OPZ" / "xml").mkdir(parents=True, exist_ok=True)
        try:
            cases = [Case(folder, rows, zelvor, floor_program) for rows in sorted(set(arguments.sizes))]
            for case in cases:
                case.warm_up()
            measure(cases, arguments.repeat)
        except Failure as failure:
            print("benchmark failed: %s" % failure, file=sys.stderr)
            return 1
    print_results(cases, arguments.repeat)
    return 0


if __name__ == "__main__":
    sys.exit(main())
