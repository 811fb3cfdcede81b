"""End-to-end runs that cannot get their memory: a large report converted
within a small address space ends with "Not enough memory!" and status 1,
writes no declaration, and leaves the report exactly as it was."""
import functools
import struct
import sys
import unittest

from test_faults import FATAL, FaultTest, is_sanitized, limited_runner
from test_run import file_state
from zelvor_runner import REPOSITORY

sys.path.insert(0, str(REPOSITORY / "bench"))
from make_report import make_report  # noqa: E402  (the benchmark's report generator)

ROWS = 99_990  # a 9 MB report, a 40 MB declaration
# Room for the program, the host files and the report's image (9 MB in a
# 12 MB block), and none for the declaration.
ADDRESS_SPACE = 24 * 2**20
NOT_ENOUGH_MEMORY = "Not enough memory!"


@functools.lru_cache(maxsize=1)
def large_report():
    return make_report(ROWS)


def with_record_count(report, count):
    changed = bytearray(report)
    struct.pack_into("<i", changed, 4, count)
    return bytes(changed)


class MemoryTest(FaultTest):
    def setUp(self):
        super().setUp()
        if self.runner.name != "linux":
            self.skipTest("the address-space limit is set for the Linux build")
        if is_sanitized(self.runner.binary):
            self.skipTest("a sanitizer build cannot start under an address-space limit")
        self.limited = limited_runner(self.workspace, "RLIMIT_AS", ADDRESS_SPACE)
        self.large_report = large_report()

    def run_limited(self, report, *arguments):
        return self.limited.run(self.workspace, [self.runner.binary, report, *arguments])

    def test_the_limit_leaves_room_to_open_the_large_report(self):
        # The same 9 MB file, its header counting 10 records: the host data
        # and the opening fit, so the failure below is the declaration's.
        control = self.workspace.root / "control.dbf"
        control.write_bytes(with_record_count(self.large_report, 10))
        target = self.workspace.root / "control.xml"
        outcome = self.run_limited(control, target)
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        self.assertEqual(10, target.read_bytes().count(b'<T1RXXXXG02 ROWNUM='))

    def test_a_conversion_without_memory_writes_nothing_and_leaves_the_report(self):
        self.workspace.report.write_bytes(self.large_report)
        self.age_report()
        existing = self.workspace.root / "existing.xml"
        existing.write_bytes(b"<the old declaration/>")
        cases = {
            "to the import folder": [],
            "to a new file": [self.workspace.root / "new.xml"],
            "over an existing declaration": [existing],
        }
        for what, arguments in cases.items():
            with self.subTest(what):
                report_before = file_state(self.workspace.report)
                existing_before = file_state(existing)
                root_before = sorted(self.workspace.root.iterdir())
                outcome = self.run_limited(self.workspace.report, *arguments)
                self.assertOneMessage(outcome, 1, FATAL, NOT_ENOUGH_MEMORY)
                self.assertNoDeclaration()
                self.assertEqual(root_before, sorted(self.workspace.root.iterdir()),
                                 "no temporary file stays")
                self.assertFalse((self.workspace.root / "new.xml").exists())
                self.assertEqual(existing_before, file_state(existing))
                self.assertEqual(report_before, file_state(self.workspace.report),
                                 "the report is not written back")


if __name__ == "__main__":
    unittest.main()
