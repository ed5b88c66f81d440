#!/usr/bin/env python3
"""Writes checkbox_openpyxl.xlsx, a checkbox column as spreadsheets often hold
it: the numbers 1 and 0 beside the booleans TRUE and FALSE, for the
sorvane-cli tests of booleans kept apart from numbers (run once, commit).

    apt-get install python3-openpyxl
    /usr/bin/python3 make_checkbox_workbook.py
"""

import datetime
import pathlib

import openpyxl

HERE = pathlib.Path(__file__).resolve().parent

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "確認"
sheet.append(["番号", "確認"])
for number, checked in enumerate([1, True, 0, False, True, 1.0, False, 0], start=1):
    sheet.append([number, checked])
book.properties.created = book.properties.modified = datetime.datetime(2024, 1, 1)
book.save(HERE / "checkbox_openpyxl.xlsx")
