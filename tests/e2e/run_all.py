#!/usr/bin/env python3
"""run_all.py [PATTERN]: runs every end-to-end test (or those of the files
PATTERN names, 'test_*.py' by default), as `python3 -m unittest discover -s
tests/e2e -p PATTERN` does, then lists the cases that were skipped by reason: a
machine that refuses something a case needs (a user namespace, a mount, a
loop device) says so, and which cases it did not run. Exits with 0 when no
case failed."""
import sys
import unittest
from collections import defaultdict
from pathlib import Path


def skips_by_reason(skipped):
    """{reason: [case, ...]} in the order the reasons first came."""
    cases = defaultdict(list)
    for test, reason in skipped:
        name = test.id().split(".", 1)[-1]  # class and method, without the module
        if name not in cases[reason]:
            cases[reason].append(name)
    return cases


def main():
    pattern = sys.argv[1] if len(sys.argv) > 1 else "test_*.py"
    suite = unittest.defaultTestLoader.discover(str(Path(__file__).parent), pattern=pattern)
    result = unittest.TextTestRunner().run(suite)
    if result.skipped:
        print(f"skipped, by reason ({len(result.skipped)} in all):")
        for reason, cases in skips_by_reason(result.skipped).items():
            print(f"  {reason}\n    {', '.join(cases)}")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
