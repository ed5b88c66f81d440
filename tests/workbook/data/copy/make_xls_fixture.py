#!/usr/bin/python3
"""Writes formats.xls, a legacy workbook as LibreOffice saves one: openpyxl
writes the .xlsx (a date column in yyyy/mm/dd, a date-time, amounts in
#,##0, prices in 0.00, times of day in h:mm, leading-zero codes in the text
format @), LibreOffice converts it to Excel 97 .xls. The filtered copy of an
.xls is written as .xlsx by the values-only writer, which must keep each
column's number format. Run it in this folder:

    apt-get install python3-openpyxl libreoffice-calc
    /usr/bin/python3 make_xls_fixture.py
"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl

BRANCHES = ["東京", "大阪", "名古屋", "福岡"]
HEADER = ["日付", "支店", "金額", "単価", "時刻", "コード", "日時"]
FORMATS = ["yyyy/mm/dd", None, "#,##0", "0.00", "h:mm", "@", "yyyy/mm/dd hh:mm"]


def workbook(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "売上"
    ws.append(HEADER)
    for i in range(12):
        ws.append([datetime.date(2024, 1, i + 1), BRANCHES[i % 4], 1000 * (i + 1) * 37, 12.5 + i,
                   datetime.time(9 + i % 8, 15 * (i % 4)), f"{i * 7:05d}",
                   datetime.datetime(2024, 2, i + 1, 8 + i % 10, 30)])
    for row in ws.iter_rows(min_row=2):
        for cell, number_format in zip(row, FORMATS):
            if number_format:
                cell.number_format = number_format
    wb.properties.created = wb.properties.modified = datetime.datetime(2024, 1, 1)
    wb.save(path)


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "formats.xlsx")
        workbook(source)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
                        "--convert-to", "xls", "--outdir", work, source], check=True, capture_output=True)
        shutil.copyfile(os.path.join(work, "formats.xls"), "formats.xls")
