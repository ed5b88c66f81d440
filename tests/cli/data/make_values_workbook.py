#!/usr/bin/env python3
"""Writes values_openpyxl.xlsx, a workbook as openpyxl (another producer) writes
it, for the sorvane-cli tests of values kept exactly (run once, commit).

    apt-get install python3-openpyxl
    /usr/bin/python3 make_values_workbook.py

The file's timestamps are fixed, so running it again gives the same cells.
"""

import datetime
import pathlib

import openpyxl

HERE = pathlib.Path(__file__).resolve().parent

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "売上明細"
sheet.append(["金額", "日付", "日時", "時刻", "作業時間", "確認", "コード", "メモ", 100000])
rows = [
    (100000, datetime.date(2024, 1, 5), datetime.datetime(2024, 1, 5, 9, 30), datetime.time(9, 30),
     datetime.timedelta(hours=27, minutes=30), True, "00123", "_x0041_", 1),
    (120000, datetime.date(2024, 1, 6), datetime.datetime(2024, 1, 6, 0, 0), datetime.time(18, 0),
     datetime.timedelta(hours=1), False, "00456", "普通", 2),
    (500000, datetime.date(2024, 1, 5), datetime.datetime(2024, 1, 5, 9, 30), datetime.time(9, 30),
     datetime.timedelta(minutes=45), True, "00123", "_x005F_", 3),
    (1000000, datetime.date(2024, 2, 29), datetime.datetime(2024, 2, 29, 23, 59, 59), datetime.time(0, 0),
     datetime.timedelta(hours=100), False, "01000", "a_x0041_b", 4),
    (0.0001, datetime.date(2024, 3, 1), datetime.datetime(2024, 3, 1, 12, 0), datetime.time(12, 0),
     datetime.timedelta(0), True, "00123", "", 5),
]
formats = ["#,##0", "yyyy/mm/dd", "yyyy/mm/dd hh:mm", "h:mm", "[h]:mm:ss", None, "@", None, "0.00"]
for values in rows:
    sheet.append(values)
for row in sheet.iter_rows(min_row=2):
    for cell, number_format in zip(row, formats):
        if number_format:
            cell.number_format = number_format
# The 0.0001 amount in another format: its column has no one number format.
sheet["A6"].number_format = "0.0000"
book.properties.created = book.properties.modified = datetime.datetime(2024, 1, 1)
book.save(HERE / "values_openpyxl.xlsx")
