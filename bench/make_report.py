#!/usr/bin/env python3
"""Writes a realistic quarterly report as a DBF table, for the benchmark.

    make_report.py RECORDS OUTPUT.dbf [--seed SEED]

The table has the columns of the bundled sample report (sample/report.dbf),
in its layout: RECORDS employee rows numbered 1 to RECORDS, then one totals
row numbered 99999 that carries the sums of the four amount columns. The same
RECORDS and SEED always give the same bytes.

The rows look like a real payroll: most taxpayer numbers are ten-digit
numbers, each used once; some employees have a second row (a second kind of
income under the same number); about one in fifty is identified by a Cyrillic
passport number such as АБ123456, and some of those appear again with the
letters in lower case; amounts carry kopecks (some are whole), the tax is 18%
of the income, and a few rows carry a hiring or dismissal date, a tax
privilege code or a mark.
"""
import argparse
import random
import struct

PERIOD = 1
YEAR = 2026
TOTALS_ROW_NUMBER = 99999
HIGHEST_ROW_NUMBER = 99990
AMOUNT_WIDTH = 12

# (name, type letter, length, decimals), as in the sample report.
COLUMNS = [
    ("PERIOD", "N", 1, 0),
    ("RIK", "N", 4, 0),
    ("NP", "N", 5, 0),
    ("TIN", "C", 10, 0),
    ("S_NAR", "N", AMOUNT_WIDTH, 2),
    ("S_DOX", "N", AMOUNT_WIDTH, 2),
    ("S_TAXN", "N", AMOUNT_WIDTH, 2),
    ("S_TAXP", "N", AMOUNT_WIDTH, 2),
    ("OZN_DOX", "N", 3, 0),
    ("D_PRIYN", "D", 8, 0),
    ("D_ZVILN", "D", 8, 0),
    ("OZN_PILG", "N", 2, 0),
    ("OZNAKA", "N", 1, 0),
]
RECORD_LENGTH = 1 + sum(length for _, _, length, _ in COLUMNS)

# Capital letters that stand in Ukrainian passport series.
PASSPORT_LETTERS = "АБВГДЕЖИКЛМНОПРСТУФХЦЧШЮЯІЄ"
# Income codes, weighted toward wages.
INCOME_CODES = [101] * 80 + [102] * 8 + [126] * 4 + [127] * 3 + [128] * 2 + [140] * 2 + [157]


def header_bytes(record_count):
    header_length = 32 * (len(COLUMNS) + 1) + 1
    head = struct.pack("<B3BiHH20x", 0x03, YEAR - 1900, 3 * PERIOD, 31,
                       record_count, header_length, RECORD_LENGTH)
    descriptors = b"".join(
        struct.pack("<11sc4xBB14x", name.encode("ascii"), kind.encode("ascii"), length, decimals)
        for name, kind, length, decimals in COLUMNS)
    return head + descriptors + b"\x0d"


def money(kopecks):
    return "%d.%02d" % divmod(kopecks, 100)


def quarter_date(rng):
    month = 3 * (PERIOD - 1) + rng.randint(1, 3)
    return "%04d%02d%02d" % (YEAR, month, rng.randint(1, 28))


class TaxpayerNumbers:
    """Distinct numbers for new employees; earlier ones for repeated rows."""

    def __init__(self, rng):
        self.rng = rng
        self.used = set()
        self.issued = []
        self.passports = []

    def new_number(self):
        while True:
            if self.rng.random() < 0.02:
                number = (self.rng.choice(PASSPORT_LETTERS) + self.rng.choice(PASSPORT_LETTERS) +
                          "%06d" % self.rng.randrange(1000000))
            else:
                number = "%010d" % self.rng.randrange(1000000000, 3999999999)
            if number.lower() not in self.used:
                self.used.add(number.lower())
                self.issued.append(number)
                if not number.isdigit():
                    self.passports.append(number)
                return number

    def next(self):
        chance = self.rng.random()
        if self.issued and chance < 0.05:
            return self.rng.choice(self.issued)  # a second kind of income
        if self.passports and chance < 0.06:
            return self.rng.choice(self.passports).lower()  # the same passport, typed in lower case
        return self.new_number()


def employee_fields(row_number, taxpayer, rng):
    if rng.random() < 0.3:
        income = rng.randint(4, 12) * 1000 * 100  # a whole salary
    else:
        income = rng.randint(50000, 1200000)  # kopecks: 500.00 to 12000.00
    tax = (income * 18 + 50) // 100
    hired = quarter_date(rng) if rng.random() < 0.03 else ""
    dismissed = quarter_date(rng) if rng.random() < 0.02 else ""
    privilege = "%02d" % rng.choice([1, 1, 1, 2, 3]) if rng.random() < 0.04 else ""
    mark = "1" if rng.random() < 0.01 else ""
    values = [str(PERIOD), str(YEAR), str(row_number), taxpayer, money(income), money(income),
              money(tax), money(tax), str(rng.choice(INCOME_CODES)), hired, dismissed, privilege, mark]
    return values, income, tax


def totals_fields(income_sum, tax_sum):
    return [str(PERIOD), str(YEAR), str(TOTALS_ROW_NUMBER), "", money(income_sum), money(income_sum),
            money(tax_sum), money(tax_sum), "", "", "", "", ""]


def record_bytes(values):
    out = bytearray(b" ")
    for (name, kind, length, _), value in zip(COLUMNS, values):
        data = value.encode("cp1251")
        if len(data) > length:
            raise ValueError("%s does not fit column %s" % (value, name))
        out += data.rjust(length) if kind == "N" and value else data.ljust(length)
    return bytes(out)


def make_report(records, seed=1):
    """The whole DBF file of |records| employee rows and the totals row."""
    if not 1 <= records <= HIGHEST_ROW_NUMBER:
        raise ValueError("records must be from 1 to %d" % HIGHEST_ROW_NUMBER)
    rng = random.Random("zelvor-bench:%d:%d" % (records, seed))
    numbers = TaxpayerNumbers(rng)
    rows = []
    income_sum = tax_sum = 0
    for row_number in range(1, records + 1):
        values, income, tax = employee_fields(row_number, numbers.next(), rng)
        rows.append(record_bytes(values))
        income_sum += income
        tax_sum += tax
    rows.append(record_bytes(totals_fields(income_sum, tax_sum)))
    return header_bytes(len(rows)) + b"".join(rows) + b"\x1a"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", type=int)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    with open(arguments.output, "wb") as output:
        output.write(make_report(arguments.records, arguments.seed))


if __name__ == "__main__":
    main()
