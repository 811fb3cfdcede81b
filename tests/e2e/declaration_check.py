"""Checks on a written declaration: well-formed XML read back by xmllint,
and its bytes compared with an expected file, the fill dates masked."""
import re
import subprocess

DATE_ELEMENTS = re.compile(rb"<(D_FILL|HFILL)>\d{8}</(D_FILL|HFILL)>")


def mask_fill_dates(declaration_bytes):
    return DATE_ELEMENTS.sub(rb"<\1>DDMMYYYY</\2>", declaration_bytes)


def xmllint_problems(path):
    """xmllint's complaints about the file, or "" when it is well-formed."""
    completed = subprocess.run(["xmllint", "--noout", str(path)], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30)
    return "" if completed.returncode == 0 else completed.stderr.decode("utf-8", "replace")
