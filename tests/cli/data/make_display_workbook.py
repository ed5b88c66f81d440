#!/usr/bin/env python3
"""Writes display_openpyxl.xlsx, a workbook as openpyxl writes it, for the
tests of how values are listed (run once, commit).

    apt-get install python3-openpyxl
    /usr/bin/python3 make_display_workbook.py

Column 金額 holds numbers in two formats; 単価 two decimals that read alike
under 0.00; 日時 two times of one day under a date format; 合計 formulas,
which openpyxl writes without results; the fourth column has no header. The
file's timestamps are fixed, so running it again gives the same cells.
"""

import datetime
import pathlib

import openpyxl

HERE = pathlib.Path(__file__).resolve().parent

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "明細"
sheet.append(["金額", "単価", "日時", None, "合計"])
rows = [
    (2, "#,##0", 1.234, datetime.datetime(2024, 1, 5, 9, 30), "一行目\n二行目"),
    (1.5, "#,##0.00", 1.2341, datetime.datetime(2024, 1, 5, 14, 0), "一行目\n二行目"),
    (2, "#,##0", 2.5, datetime.datetime(2024, 1, 6, 9, 30), "x"),
    (0.4, "#,##0.00", 1.234, datetime.datetime(2024, 1, 5, 9, 30), "y"),
]
for number, amount_format, price, moment, memo in rows:
    sheet.append([number, price, moment, memo])
    row = sheet.max_row
    sheet.cell(row, 1).number_format = amount_format
    sheet.cell(row, 2).number_format = "0.00"
    sheet.cell(row, 3).number_format = "yyyy/mm/dd"
    sheet.cell(row, 5).value = f"=A{row}*B{row}"
book.properties.created = book.properties.modified = datetime.datetime(2024, 1, 1)
book.save(HERE / "display_openpyxl.xlsx")
