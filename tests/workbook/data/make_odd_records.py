#!/usr/bin/python3
"""Writes the .xls fixtures of records that other writers emit and that once
cost data or gave the wrong reason, each as small as its point allows:

    /usr/bin/python3 make_odd_records.py

- formula_0406.xls: a BIFF8 sheet whose second data row is written as FORMULA
  records with the BIFF4 record id 0x0406 (a number and a text result);
- biff2_cells.xls: a BIFF8 sheet holding two BIFF2 INTEGER records (0x0002),
  values this reader does not read;
- cut_format.xls: a custom date format that declares 51 characters and holds
  50, as a real government workbook does;
- biff4.xls, biff3.xls: bare BIFF4 and BIFF3 streams (Excel 4.0 and 3.0 wrote
  workbooks without a compound file).

Uses the record and compound-file helpers of make_legacy_fixtures.py; needs
no library. Deterministic: running it again gives the same bytes."""
import struct

from make_legacy_fixtures import cell, compound_file, join, rec, u8, xf8

BOF8 = lambda kind: (0x0809, struct.pack("<HHHHII", 0x0600, kind, 0, 0, 0, 6))


def biff8_book(sheet_cells, formats=(), xf_formats=(0,)):
    """One worksheet named S; XF 16 onwards use `xf_formats`."""
    xfs = [(0x00E0, xf8(0)[4:])] * 16 + [(0x00E0, xf8(f)[4:]) for f in xf_formats]
    globals_ = ([BOF8(5), (0x0042, struct.pack("<H", 1200))] + list(formats) + xfs +
                [(0x0085, struct.pack("<IBB", 0, 0, 0) + struct.pack("<BB", 1, 0) + b"S"), (0x000A, b"")])
    sheet = [BOF8(0x10)] + list(sheet_cells) + [(0x000A, b"")]
    return compound_file("Workbook", join(globals_ + sheet))


def label(row, col, text):
    return (0x0204, cell(row, col, 16) + u8(text))


def number(row, col, value, xf=16):
    return (0x0203, cell(row, col, xf) + struct.pack("<d", value))


def formula(rtype, row, col, result):
    return (rtype, cell(row, col, 16) + result + struct.pack("<HI", 0, 0) + b"\0\0")


def formula_0406():
    text_result = struct.pack("<BBBBBBH", 0, 0, 0, 0, 0, 0, 0xFFFF)
    return biff8_book([
        label(0, 0, "名前"), label(0, 1, "値"),
        label(1, 0, "東京"), number(1, 1, 1),
        formula(0x0406, 2, 0, text_result), (0x0207, u8("大阪")),
        formula(0x0406, 2, 1, struct.pack("<d", 2.5)),
        label(3, 0, "福岡"), number(3, 1, 3),
    ])


def biff2_cells():
    integer = lambda row, col, v: (0x0002, struct.pack("<HH", row, col) + b"\0\0\0" + struct.pack("<H", v))
    return biff8_book([
        label(0, 0, "名前"), label(0, 1, "値"),
        label(1, 0, "東京"), integer(1, 1, 7),
        label(2, 0, "大阪"), integer(2, 1, 8),
    ])


def cut_format():
    code = '[$-411]ggge"年"m"月"d"日"(aaa);@"' + "x" * 20 + '"'
    assert len(code) == 51, len(code)
    # Uncompressed (UTF-16) characters: 51 declared, 50 stored.
    body = struct.pack("<H", 164) + struct.pack("<HB", 51, 1) + code[:50].encode("utf-16-le")
    return biff8_book([label(0, 0, "日付"), number(1, 0, 45356.0, xf=17)], formats=[(0x041E, body)],
                      xf_formats=(0, 164))


def bare_biff(version):
    bof = {3: 0x0209, 4: 0x0409}[version]
    return rec(bof, struct.pack("<HHHH", 0, 0x0010, 0, 0)) + rec(0x0204, cell(0, 0, 0) + b"\x01\x00a") + rec(0x000A, b"")


if __name__ == "__main__":
    open("formula_0406.xls", "wb").write(formula_0406())
    open("biff2_cells.xls", "wb").write(biff2_cells())
    open("cut_format.xls", "wb").write(cut_format())
    open("biff4.xls", "wb").write(bare_biff(4))
    open("biff3.xls", "wb").write(bare_biff(3))
