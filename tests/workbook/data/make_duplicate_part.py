#!/usr/bin/python3
"""Writes duplicate_part.xlsx: a workbook written by openpyxl whose zip holds
the sheet part xl/worksheets/sheet1.xml twice, with different cells. Readers
disagree on which entry counts (the first, the last), so the package is
ambiguous and must be refused as damaged.

    apt-get install python3-openpyxl
    /usr/bin/python3 make_duplicate_part.py"""
import datetime
import io
import warnings
import zipfile

import openpyxl

book = openpyxl.Workbook()
book.active.append(["値"])
book.active.append(["first"])
book.properties.created = book.properties.modified = datetime.datetime(2024, 1, 1)
buffer = io.BytesIO()
book.save(buffer)

with zipfile.ZipFile(buffer) as source, zipfile.ZipFile("duplicate_part.xlsx", "w", zipfile.ZIP_DEFLATED) as out:
    for info in source.infolist():
        info.date_time = (2024, 1, 1, 0, 0, 0)
        out.writestr(info, source.read(info.filename))
    second = source.read("xl/worksheets/sheet1.xml").replace(b"first", b"secnd")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # "Duplicate name": the point of the file
        out.writestr(zipfile.ZipInfo("xl/worksheets/sheet1.xml", (2024, 1, 1, 0, 0, 0)), second)
