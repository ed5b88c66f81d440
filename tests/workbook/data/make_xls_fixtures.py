#!/usr/bin/python3
"""Writes the .xls fixtures of the workbook tests with xlwt (Debian package
python3-xlwt). Run from this folder: /usr/bin/python3 make_xls_fixtures.py"""
import datetime

import xlwt

DATE = xlwt.easyxf(num_format_str="yyyy-mm-dd")
DATETIME = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
TIME = xlwt.easyxf(num_format_str="hh:mm:ss")


def typed():
    """One column per cell type, a blank row between data rows, a missing cell."""
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("データ")
    labels = ["名前", "整数", "小数", "日付", "日時", "時刻", "真偽"]
    for c, label in enumerate(labels):
        ws.write(0, c, label)
    rows = [
        ["りんご", 3, 1.5, datetime.date(2024, 1, 5), datetime.datetime(2024, 1, 5, 13, 45, 30),
         datetime.time(9, 30, 0), True],
        None,  # blank row, kept as a row of missing cells
        ["みかん", -7, 1e20, datetime.date(1999, 12, 31), datetime.datetime(2000, 2, 29, 0, 0, 1),
         datetime.time(23, 59, 59), False],
        ["", 123456789, 0.1, None, None, None, None],
    ]
    styles = [None, None, None, DATE, DATETIME, TIME, None]
    for r, row in enumerate(rows, start=1):
        if row is None:
            continue
        for c, value in enumerate(row):
            if value is None:
                continue
            if styles[c] is not None:
                ws.write(r, c, value, styles[c])
            else:
                ws.write(r, c, value)
    wb.add_sheet("二枚目").write(0, 0, "not read")
    wb.save("typed.xls")


def offset():
    """A table starting at C4, a wider data row, and trailing blank rows."""
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(3, 2, "a")
    ws.write(3, 3, "b")
    ws.write(4, 2, 1)
    ws.write(4, 4, "wide")
    ws.write(6, 3, 2.5)
    ws.write(9, 2, "")  # empty text: missing, so rows 8-10 are trailing blanks
    wb.save("offset.xls")


def dates_1904():
    """The 1904 date system."""
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = True
    ws = wb.add_sheet("Sheet1")
    ws.write(0, 0, "日付")
    ws.write(1, 0, datetime.date(2024, 2, 29), DATE)
    ws.write(2, 0, datetime.datetime(1904, 1, 2, 6, 0, 0), DATETIME)
    wb.save("dates_1904.xls")


def password_protected():
    """Stand-ins for password-protected workbooks, made from offset.xls.

    encrypted.xls: an .xls whose first record after BOF is FILEPASS, as in a
    workbook saved with a password (its INTERFACEHDR record retyped).
    encrypted.xlsx: a compound file whose only stream is "EncryptedPackage",
    the container Office writes for a password-protected .xlsx (the
    "Workbook" directory entry renamed)."""
    plain = open("offset.xls", "rb").read()

    data = bytearray(plain)
    bof = data.find(b"\x09\x08\x10\x00")  # BOF of a BIFF8 workbook, 16 bytes
    record = bof + 4 + 16
    assert data[record:record + 4] == b"\xe1\x00\x02\x00"  # INTERFACEHDR, 2 bytes
    data[record:record + 2] = b"\x2f\x00"  # FILEPASS
    open("encrypted.xls", "wb").write(data)

    data = bytearray(plain)
    entry = data.find("Workbook".encode("utf-16-le"))
    name = "EncryptedPackage".encode("utf-16-le") + b"\0\0"
    data[entry:entry + 64] = name.ljust(64, b"\0")
    data[entry + 64:entry + 66] = len(name).to_bytes(2, "little")
    open("encrypted.xlsx", "wb").write(data)


typed()
offset()
dates_1904()
password_protected()
