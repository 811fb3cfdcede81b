"""The two builds agree: the declaration that zelvor.exe writes under Wine,
whose system code page is 1252, is byte for byte the declaration that the
Linux zelvor writes from the same inputs, fill dates and file name aside."""
import os
import unittest

from declaration_check import mask_fill_dates
from test_memory import large_report
from zelvor_runner import LinuxRunner, Workspace, make_runner

EVERY_HIGH_BYTE = bytes(range(0x80, 0x100))
# Amounts whose two-decimal text depends on rounding the binary value right.
AMOUNTS = [b"0.125", b"2.675", b"1.005", b"-0.005", b"1e3", b"  .5", b"99999999.995"]


def record_offset(report, index, field_offset):
    header_length = int.from_bytes(report[8:10], "little")
    record_length = int.from_bytes(report[10:12], "little")
    return header_length + index * record_length + field_offset


def with_every_high_byte_and_hard_amounts(workspace):
    """Writes the bytes 0x80 to 0xFF into the TIN cells (10 bytes each) and
    hard amounts into the S_DOX cells (12 bytes each) of the sample report."""
    report = bytearray(workspace.report.read_bytes())
    tin, s_dox = 1 + 1 + 4 + 5, 1 + 1 + 4 + 5 + 10 + 12  # after the flag, PERIOD, RIK, NP...
    for i in range(0, len(EVERY_HIGH_BYTE), 10):
        at = record_offset(report, i // 10, tin)
        report[at:at + 10] = EVERY_HIGH_BYTE[i:i + 10].ljust(10)
    for i, amount in enumerate(AMOUNTS):
        at = record_offset(report, i, s_dox)
        report[at:at + 12] = amount.rjust(12)
    workspace.report.write_bytes(bytes(report))


@unittest.skipUnless(os.environ.get("ZELVOR_RUNNER") == "wine",
                     "compares zelvor.exe under Wine with the Linux build")
class TwoBuildsTest(unittest.TestCase):
    def declaration(self, runner, prepare):
        workspace = Workspace()
        self.addCleanup(workspace.remove)
        prepare(workspace)
        outcome = runner.run(workspace, [workspace.report])  # to the default folder
        self.assertEqual((0, []), (outcome.status, outcome.messages))
        [declaration] = workspace.declarations()
        return mask_fill_dates(declaration.read_bytes())

    def test_both_builds_write_the_same_declaration(self):
        cases = {
            "the sample": lambda workspace: None,
            "every high byte, hard amounts": with_every_high_byte_and_hard_amounts,
            # A declaration of 40 MB, written to its file in pieces as it is composed.
            "the largest report": lambda workspace: workspace.report.write_bytes(large_report()),
        }
        written = {}
        for what, prepare in cases.items():
            with self.subTest(what):
                linux = self.declaration(LinuxRunner(), prepare)
                written[what] = self.declaration(make_runner(), prepare)
                self.assertTrue(linux == written[what], "the builds differ")
        self.assertIn(EVERY_HIGH_BYTE[:10], written["every high byte, hard amounts"],
                      "every byte comes through unchanged")


if __name__ == "__main__":
    unittest.main()
