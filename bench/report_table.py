"""Prints the benchmark's table and its ratios against the targets."""

TARGET_ROWS = 99990
LINEAR_BASE_ROWS = 10000

# (heading, width, cell of a case)
COLUMNS = [
    ("rows", 6, lambda c: "%d" % c.rows),
    ("report", 9, lambda c: size_text(c.report_size)),
    ("declaration", 11, lambda c: size_text(c.declaration_size)),
    ("zelvor s", 9, lambda c: "%.4f" % c.times["zelvor"]),
    ("dbview -b s", 11, lambda c: "%.4f" % c.times["dbview"]),
    ("dbfdump s", 9, lambda c: "%.4f" % c.times["dbfdump"]),
    ("floor s", 8, lambda c: "%.4f" % c.times["floor"]),
    ("z/dbview", 8, lambda c: "%.2f" % ratio(c, "dbview")),
    ("z/dbfdump", 9, lambda c: "%.3f" % ratio(c, "dbfdump")),
    ("z/floor", 7, lambda c: "%.2f" % ratio(c, "floor")),
    ("zelvor cpu s", 12, lambda c: "%.4f" % c.cpu_times["zelvor"]),
    ("floor cpu s", 11, lambda c: "%.4f" % c.cpu_times["floor"]),
    ("z/floor cpu", 11, lambda c: "%.2f" % cpu_ratio(c)),
    ("flush ms", 8, lambda c: "%.1f" % (c.flush * 1000)),
    ("us/row", 6, lambda c: "%.2f" % microseconds_per_row(c)),
    ("peak RSS", 9, lambda c: size_text(c.peak_memory)),
    ("peak/(rep+decl)", 15, lambda c: "%.2f" % memory_ratio(c)),
]


def size_text(size):
    if size < 1000 * 1000:
        return "%.1f kB" % (size / 1000)
    return "%.2f MB" % (size / 1000 / 1000)


def ratio(case, peer):
    return case.times["zelvor"] / case.times[peer]


def cpu_ratio(case):
    return case.cpu_times["zelvor"] / case.cpu_times["floor"]


def microseconds_per_row(case):
    return case.times["zelvor"] / case.rows * 1e6


def memory_ratio(case):
    return case.peak_memory / (case.report_size + case.declaration_size)


def target_line(name, value, target_text, met):
    print("  %-40s %8s   target %-8s %s" % (name, value, target_text, "met" if met else "MISSED"))


def print_targets(cases):
    measured = [case for case in cases if case.rows == TARGET_ROWS]
    if not measured:
        print("Targets apply at %d rows, not measured in this run." % TARGET_ROWS)
        return
    largest = measured[0]
    print("Targets at %d rows (reported, not enforced):" % largest.rows)
    value = ratio(largest, "dbview")
    target_line("zelvor / dbview -b", "%.2f" % value, "< 1.0", value < 1.0)
    value = largest.times["dbfdump"] / largest.times["zelvor"]
    target_line("dbfdump / zelvor (zelvor's speed-up)", "%.1fx" % value, ">= 5x", value >= 5)
    value = ratio(largest, "floor")
    target_line("zelvor / floor", "%.2f" % value, "<= 10", value <= 10)
    value = cpu_ratio(largest)
    target_line("zelvor CPU / floor CPU (user + system)", "%.2f" % value, "<= 1.25", value <= 1.25)
    base = [case for case in cases if case.rows == LINEAR_BASE_ROWS]
    if base:
        value = microseconds_per_row(largest) / microseconds_per_row(base[0])
        target_line("time per row vs at %d rows" % LINEAR_BASE_ROWS, "%.2f" % value, "<= 1.5", value <= 1.5)
    else:
        print("  time per row vs at %d rows: not measured in this run" % LINEAR_BASE_ROWS)
    value = memory_ratio(largest)
    target_line("peak memory / (report + declaration)", "%.2f" % value, "< 4", value < 4)


def print_results(cases, repeat):
    print("Zelvor benchmark: wall-clock seconds, median of %d run%s of each command"
          % (repeat, "" if repeat == 1 else "s"))
    print("(rows: employee rows; each report has one more, the totals row; z/...: zelvor's time"
          " divided by the peer's;\n floor: the report read, a buffer of the declaration's size"
          " written to a new file, flushed, renamed into place, the report written back;\n"
          " cpu s: user + system seconds, median; flush ms: the floor's fsync of the file and"
          " its folder, median)")
    print("  ".join(heading.rjust(width) for heading, width, _ in COLUMNS))
    for case in cases:
        print("  ".join(cell(case).rjust(width) for _, width, cell in COLUMNS))
    print()
    print_targets(cases)
