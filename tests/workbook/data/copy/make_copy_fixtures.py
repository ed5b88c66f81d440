#!/usr/bin/python3
"""Writes the workbooks the filtered-copy tests read, with the programs
people use: openpyxl (sales.xlsx: styles, widths, frozen row, AutoFilter,
formulas, merges, validation, conditional format, hyperlink, comment,
print names, a second sheet), xlsxwriter (objects.xlsx: a table, a chart,
pictures anchored to cells, cached formula values; macro.xlsm with a VBA
project part; names.xlsx: sheets, a chart sheet and defined names listed in
docProps/app.xml). Run it in this folder: python3 make_copy_fixtures.py
"""
import base64
import datetime
import os
import openpyxl
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
from openpyxl.worksheet.datavalidation import DataValidation
import xlsxwriter

BRANCHES = ["東京", "大阪", "名古屋", "福岡"]


def sales():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "売上"
    header = ["日付", "支店", "数量", "単価", "担当", "金額"]
    ws.append(header)
    for cell in ws[1]:
        cell.font = Font(bold=True)
        cell.fill = PatternFill("solid", fgColor="FFCC00")
    for i in range(40):
        r = i + 2
        ws.append([f"2024-01-{i % 28 + 1:02d}", BRANCHES[i % 4], i + 1, 100 * (i % 5 + 1), f"担当{i}", f"=C{r}*D{r}"])
        ws.cell(r, 3).number_format = "#,##0"
        ws.row_dimensions[r].height = 18 + (i % 3)
    ws["H1"] = "合計"
    ws["I1"] = "=SUM(F2:F41)"
    ws["J1"] = "=SUMIF(B2:B41,\"東京\",F2:F41)"
    ws.column_dimensions["A"].width = 14
    ws.column_dimensions["E"].width = 22
    ws.freeze_panes = "A2"
    ws.auto_filter.ref = "A1:F41"
    ws.merge_cells("G2:G6")    # across removed and kept rows
    ws.merge_cells("G8:G9")    # wholly inside removed rows when 大阪 and 名古屋 go
    dv = DataValidation(type="list", formula1='"東京,大阪,名古屋,福岡"')
    dv.add("B2:B41")
    ws.add_data_validation(dv)
    ws.conditional_formatting.add("F2:F41", CellIsRule(operator="greaterThan", formula=["1000"],
                                                       fill=PatternFill("solid", fgColor="FF9999")))
    ws["E6"].hyperlink = "https://example.com/6"
    ws["E7"].hyperlink = "https://example.com/7"
    ws["E3"].comment = Comment("大阪の行", "作成者")
    ws["E6"].comment = Comment("東京の行", "作成者")
    ws.print_title_rows = "1:1"
    ws.print_area = "A1:F41"

    summary = wb.create_sheet("集計")
    summary["A1"] = "合計"
    summary["B1"] = "=SUM(売上!F2:F41)"
    summary["A2"] = "件数"
    summary["B2"] = "=COUNTA(売上!B2:B41)"
    summary["A3"] = "6行目"
    summary["B3"] = "=売上!F6"
    summary["A4"] = "5行目"
    summary["B4"] = "=売上!F5"
    wb.save("sales.xlsx")


def objects():
    wb = xlsxwriter.Workbook("objects.xlsx")
    ws = wb.add_worksheet("Data")
    rows = [[BRANCHES[i % 4], i + 1, 10 * (i + 1)] for i in range(12)]
    data = [r + [None] for r in rows]
    ws.add_table("A1:D13", {"data": data, "columns": [
        {"header": "支店"}, {"header": "Qty"}, {"header": "Amount"},
        {"header": "Double", "formula": "=Table1[[#This Row],[Amount]]*2"}]})
    for i in range(12):
        ws.write_formula(i + 1, 5, f"=B{i + 2}+C{i + 2}", None, (i + 1) + 10 * (i + 1))
    ws.write_formula(0, 6, "=SUM(C2:C13)", None, 780)
    png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")
    with open("dot.png", "wb") as f:
        f.write(png)
    ws.insert_image("H3", "dot.png")    # row 3: 大阪, removed with it
    ws.insert_image("H11", "dot.png")   # row 11: 大阪 too
    ws.insert_image("J6", "dot.png")    # row 6: 東京, kept and moved up
    ws.write_comment("A3", "大阪")
    ws.write_comment("A6", "東京")
    chart = wb.add_chart({"type": "column"})
    chart.add_series({"categories": "=Data!$A$2:$A$13", "values": "=Data!$C$2:$C$13"})
    ws.insert_chart("L2", chart)
    wb.close()
    os.remove("dot.png")


def names():
    """Sheets, a chart sheet and defined names, which xlsxwriter lists in
    docProps/app.xml as Excel does (HeadingPairs, TitlesOfParts)."""
    wb = xlsxwriter.Workbook("names.xlsx")
    wb.set_properties({"company": "株式会社見本", "manager": "山田", "created": datetime.datetime(2024, 1, 1)})
    ws = wb.add_worksheet("売上")
    ws.write_row(0, 0, ["支店", "数量"])
    for i in range(8):
        ws.write_row(i + 1, 0, [BRANCHES[i % 4], i + 1])
    ws.print_area("A1:B9")
    summary = wb.add_worksheet("集計")
    summary.write_formula(0, 0, "=SUM(売上!B2:B9)")
    summary.print_area("A1:A1")
    summary.repeat_rows(0)
    wb.add_worksheet("Tom's").print_area("A1:C3")
    wb.define_name("Total", "=集計!$A$1")
    wb.define_name("集計", "=売上!$B$2")  # a name spelled as a sheet
    chart = wb.add_chart({"type": "column"})
    chart.add_series({"values": "=売上!$B$2:$B$9"})
    wb.add_chartsheet("グラフ").set_chart(chart)
    wb.close()


def macro():
    wb = xlsxwriter.Workbook("macro.xlsm")
    ws = wb.add_worksheet("Sheet1")
    ws.write_row(0, 0, ["支店", "数量"])
    for i in range(6):
        ws.write_row(i + 1, 0, [BRANCHES[i % 4], i + 1])
    # Not a real VBA project: the tests only check that its bytes stay.
    with open("vbaProject.bin", "wb") as f:
        f.write(bytes(range(256)) * 4)
    wb.add_vba_project("vbaProject.bin")
    wb.close()
    os.remove("vbaProject.bin")


if __name__ == "__main__":
    sales()
    objects()
    macro()
    names()
