"""End-to-end runs on reports written by the DBF writers accountants use
(tests/fixtures/writers, made by its make.sh): each converts to its expected
declaration, which xmllint reads back, and comes back from the write-back
byte for byte."""
import shutil
import unittest
from pathlib import Path

from declaration_check import mask_fill_dates, xmllint_problems
from zelvor_runner import REPOSITORY, Workspace, make_runner

WRITERS = REPOSITORY / "tests" / "fixtures" / "writers"
EXPECTED = Path(__file__).parent / "expected" / "writers"

# Each report with the declaration it gives. The first three hold the same
# rows (rows.csv), so they give the same declaration whatever their writer
# did with empty values: blanks, zeros, asterisks, or the date 00000000.
REPORTS = [
    # dBase III table, empty numbers written 0, empty dates blank.
    ("libreoffice_calc.dbf", "rows.xml"),
    # Empty dates 00000000, empty numbers filled with '*'.
    ("gdal_ogr2ogr.dbf", "rows.xml"),
    # A 300-byte name column before the amounts; its length's high byte
    # stands in descriptor byte 17.
    ("perl_xbase.dbf", "rows.xml"),
    # Control bytes and markup in texts, dates of zeros in a D and a C field.
    ("perl_xbase_edge_cases.dbf", "edge_cases.xml"),
]


class WritersTest(unittest.TestCase):
    def setUp(self):
        self.runner = make_runner()
        self.workspace = Workspace()
        self.addCleanup(self.workspace.remove)

    def test_each_writers_report_gives_its_expected_declaration(self):
        for report, declaration in REPORTS:
            with self.subTest(report=report):
                shutil.copyfile(WRITERS / report, self.workspace.report)
                target = self.workspace.root / "out.xml"
                outcome = self.runner.run(self.workspace, [self.workspace.report, target])
                self.assertEqual(0, outcome.status)
                self.assertEqual([], outcome.messages)
                self.assertEqual("", xmllint_problems(target))
                self.assertEqual((EXPECTED / declaration).read_bytes(),
                                 mask_fill_dates(target.read_bytes()))
                self.assertEqual((WRITERS / report).read_bytes(), self.workspace.report.read_bytes(),
                                 "the write-back leaves the writer's table as it was")


if __name__ == "__main__":
    unittest.main()
