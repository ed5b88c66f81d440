#!/usr/bin/python3
"""Filters workbooks written by other programs with sorvane-cli and checks
the copies: openpyxl reads back styles, widths, views, merges, validations,
moved formulas; LibreOffice opens them and recalculates the formulas to the
expected values; the parts the filter does not touch are byte-identical.

usage: copy_check.py SORVANE_CLI DATA_DIR WORK_DIR
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import unittest
import zipfile

import openpyxl

CLI, DATA, WORK = sys.argv[1:4]
del sys.argv[1:4]

TOKYO = [i for i in range(40) if i % 4 == 0]  # sales.xlsx: rows of 東京, sheet row i + 2


def run_cli(src, out, *extra):
    result = subprocess.run([CLI, "filter", src, "--column", "支店", "--keep", "--value", "東京",
                             "--output", out, *extra], capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(result.stderr)
    # Notes that tell what a file is, not what the save did: formulas stored
    # without results, and what an .xls keeps when saved as .xlsx.
    told = ("計算結果が保存されていない数式", ".xls ブックからは値だけを保存しました")
    return "".join(line for line in result.stderr.splitlines(keepends=True) if not line.startswith(told))


def recalculated(path):
    """The workbook as LibreOffice saves it after loading (and recalculating) it."""
    outdir = os.path.join(WORK, "lo-" + os.path.basename(path))
    profile = "file://" + os.path.join(WORK, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xlsx",
                    "--outdir", outdir, path], check=True, capture_output=True, timeout=180)
    return openpyxl.load_workbook(os.path.join(outdir, os.path.basename(path)), data_only=True)


def shown_by_libreoffice(path):
    """The first sheet as LibreOffice shows it (each cell in its number format), as CSV."""
    outdir = os.path.join(WORK, "csv-" + os.path.basename(path))
    profile = "file://" + os.path.join(WORK, "lo-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir", outdir, path],
                   check=True, capture_output=True, timeout=180)
    with open(os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".csv"), encoding="utf-8") as f:
        return f.read()


def untouched_identical(test, src, out, rewritten):
    with zipfile.ZipFile(src) as a, zipfile.ZipFile(out) as b:
        names = set(b.namelist())
        for info in a.infolist():
            if info.filename in rewritten or info.filename not in names:
                continue
            other = b.getinfo(info.filename)
            test.assertEqual((info.CRC, info.compress_size), (other.CRC, other.compress_size), info.filename)
            test.assertEqual(a.read(info), b.read(other), info.filename)


class SalesWorkbook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.src = os.path.join(DATA, "sales.xlsx")
        cls.out = os.path.join(WORK, "sales_filtered.xlsx")
        cls.note = run_cli(cls.src, cls.out)
        cls.wb = openpyxl.load_workbook(cls.out)

    def test_no_fallback_and_only_the_filtered_sheet(self):
        self.assertEqual(self.note, "")
        self.assertEqual(self.wb.sheetnames, ["売上"])

    def test_look_is_kept(self):
        ws = self.wb["売上"]
        self.assertTrue(ws["A1"].font.b)
        self.assertEqual(ws["A1"].fill.fgColor.rgb, "00FFCC00")
        self.assertEqual(ws.column_dimensions["A"].width, 14)
        self.assertEqual(ws.column_dimensions["E"].width, 22)
        self.assertEqual(ws.freeze_panes, "A2")
        self.assertEqual(ws.auto_filter.ref, "A1:F11")
        self.assertEqual(ws["C3"].number_format, "#,##0")
        for new, i in enumerate(TOKYO):
            self.assertEqual(ws.row_dimensions[new + 2].height, 18 + i % 3)
            self.assertEqual(ws.cell(new + 2, 5).value, f"担当{i}")

    def test_rows_named_elsewhere_move(self):
        ws = self.wb["売上"]
        self.assertEqual([str(r) for r in ws.merged_cells.ranges], ["G2:G3"])
        self.assertEqual([str(dv.sqref) for dv in ws.data_validations.dataValidation], ["B2:B11"])
        self.assertEqual([str(cf.sqref) for cf in ws.conditional_formatting], ["F2:F11"])
        self.assertEqual([(c.coordinate, c.hyperlink.target) for row in ws.iter_rows() for c in row if c.hyperlink],
                         [("E3", "https://example.com/6")])
        self.assertEqual(ws["E3"].comment.text.strip(), "東京の行")
        self.assertEqual(sum(1 for row in ws.iter_rows() for c in row if c.comment), 1)
        self.assertEqual(ws["F3"].value, "=C3*D3")
        self.assertEqual(ws["I1"].value, "=SUM(F2:F11)")
        self.assertEqual(ws.print_title_rows, "1:1")
        self.assertIn("$A$1:$F$11", str(ws.print_area))

    def test_libreoffice_recalculates(self):
        ws = recalculated(self.out)["売上"]
        amounts = [(i + 1) * 100 * (i % 5 + 1) for i in TOKYO]
        self.assertEqual([ws.cell(r + 2, 6).value for r in range(len(TOKYO))], amounts)
        self.assertEqual(ws["I1"].value, sum(amounts))
        self.assertEqual(ws["J1"].value, sum(amounts))
        self.assertIsNone(ws.cell(len(TOKYO) + 2, 1).value)

    def test_other_sheets_kept_on_request(self):
        out = os.path.join(WORK, "sales_all.xlsx")
        run_cli(self.src, out, "--keep-other-sheets")
        wb = openpyxl.load_workbook(out)
        self.assertEqual(wb.sheetnames, ["売上", "集計"])
        summary = wb["集計"]
        self.assertEqual(summary["B1"].value, "=SUM(売上!F2:F11)")
        self.assertEqual(summary["B2"].value, "=COUNTA(売上!B2:B11)")
        self.assertEqual(summary["B3"].value, "=売上!F3")
        self.assertEqual(summary["B4"].value, "=#REF!")
        values = recalculated(out)["集計"]
        amounts = [(i + 1) * 100 * (i % 5 + 1) for i in TOKYO]
        self.assertEqual((values["B1"].value, values["B2"].value, values["B3"].value),
                         (sum(amounts), len(TOKYO), amounts[1]))

    def test_untouched_parts_identical(self):
        untouched_identical(self, self.src, self.out, {"xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                                       "xl/_rels/workbook.xml.rels", "[Content_Types].xml",
                                                       "xl/comments/comment1.xml", "xl/drawings/commentsDrawing1.vml"})
        with zipfile.ZipFile(self.out) as z:
            self.assertNotIn("xl/worksheets/sheet2.xml", z.namelist())
            self.assertNotIn("sheet2", z.read("[Content_Types].xml").decode())
            self.assertIn(b'fullCalcOnLoad="1"', z.read("xl/workbook.xml"))


class ObjectsWorkbook(unittest.TestCase):
    """xlsxwriter: a table, pictures and a chart anchored to cells, cached values."""

    @classmethod
    def setUpClass(cls):
        cls.src = os.path.join(DATA, "objects.xlsx")
        cls.out = os.path.join(WORK, "objects_filtered.xlsx")
        cls.note = run_cli(cls.src, cls.out)
        cls.zip = zipfile.ZipFile(cls.out)

    def text(self, name):
        return self.zip.read(name).decode()

    def test_table_chart_pictures_comments_move(self):
        self.assertEqual(self.note, "")
        self.assertIn('ref="A1:D4"', self.text("xl/tables/table1.xml"))
        self.assertIn("Data!$C$2:$C$4", self.text("xl/charts/chart1.xml"))
        drawing = self.text("xl/drawings/drawing1.xml")
        # The pictures at H3 and H11 went with their rows; J6 moved to row 3, the chart stays at row 2.
        self.assertEqual(re.findall(r"<xdr:from><xdr:col>(\d+)</xdr:col><xdr:colOff>\d+</xdr:colOff><xdr:row>(\d+)",
                                    drawing), [("9", "2"), ("11", "1")])
        comments = self.text("xl/comments1.xml")
        self.assertIn('ref="A3"', comments)
        self.assertEqual(comments.count("<comment "), 1)
        self.assertEqual(self.text("xl/drawings/vmlDrawing1.vml").count("<x:Row>"), 1)

    def test_cached_values_kept_only_where_right(self):
        sheet = self.text("xl/worksheets/sheet1.xml")
        self.assertIn('<c r="F3"><f>B3+C3</f><v>55</v></c>', sheet)
        self.assertIn("<f>SUM(C2:C4)</f>", sheet)
        self.assertNotIn("<v>780</v>", sheet)

    def test_libreoffice_recalculates(self):
        ws = recalculated(self.out)["Data"]
        self.assertEqual([ws.cell(r, 4).value for r in (2, 3, 4)], [20, 100, 180])
        self.assertEqual(ws["G1"].value, 10 + 50 + 90)

    def test_untouched_parts_identical(self):
        untouched_identical(self, self.src, self.out, {
            "xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml",
            "xl/tables/table1.xml", "xl/charts/chart1.xml", "xl/drawings/drawing1.xml", "xl/comments1.xml",
            "xl/drawings/vmlDrawing1.vml"})


class MacroWorkbook(unittest.TestCase):
    def test_vba_project_copied_byte_for_byte(self):
        src = os.path.join(DATA, "macro.xlsm")
        out = os.path.join(WORK, "macro_filtered.xlsm")
        self.assertEqual(run_cli(src, out), "")
        untouched_identical(self, src, out, {"xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                             "xl/_rels/workbook.xml.rels", "[Content_Types].xml"})
        with zipfile.ZipFile(src) as a, zipfile.ZipFile(out) as b:
            self.assertEqual(a.read("xl/vbaProject.bin"), b.read("xl/vbaProject.bin"))
            self.assertIn("vbaProject", b.read("xl/_rels/workbook.xml.rels").decode())
            self.assertIn("macroEnabled", b.read("[Content_Types].xml").decode())
        self.assertEqual(openpyxl.load_workbook(out)["Sheet1"].max_row, 3)


class LibreOfficeWorkbook(unittest.TestCase):
    """The sales workbook as LibreOffice saves it: cached values, shared formulas."""

    def test_filtered_and_recalculated(self):
        outdir = os.path.join(WORK, "lo-src")
        profile = "file://" + os.path.join(WORK, "lo-profile")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xlsx",
                        "--outdir", outdir, os.path.join(DATA, "sales.xlsx")], check=True, capture_output=True,
                       timeout=180)
        src = os.path.join(outdir, "sales.xlsx")
        out = os.path.join(WORK, "lo_sales_filtered.xlsx")
        self.assertEqual(run_cli(src, out), "")
        ws = recalculated(out)["売上"]
        amounts = [(i + 1) * 100 * (i % 5 + 1) for i in TOKYO]
        self.assertEqual([ws.cell(r + 2, 6).value for r in range(len(TOKYO))], amounts)
        self.assertEqual(ws["I1"].value, sum(amounts))


class DocumentProperties(unittest.TestCase):
    """docProps/app.xml lists the sheets and defined names (xlsxwriter, as
    Excel writes it): the copy names only what stays."""

    @staticmethod
    def lists(path):
        with zipfile.ZipFile(path) as z:
            xml = z.read("docProps/app.xml").decode()
        headings = re.search(r"<HeadingPairs><vt:vector size=\"(\d+)\".*?</HeadingPairs>", xml)
        titles = re.search(r"<TitlesOfParts><vt:vector size=\"(\d+)\".*?</TitlesOfParts>", xml)
        pairs = re.findall(r"<vt:lpstr>([^<]*)</vt:lpstr></vt:variant><vt:variant><vt:i4>(\d+)<", headings.group(0))
        return (int(headings.group(1)), pairs, int(titles.group(1)),
                re.findall(r"<vt:lpstr>([^<]*)</vt:lpstr>", titles.group(0)), xml)

    def test_only_the_kept_sheet_and_its_names(self):
        src = os.path.join(DATA, "names.xlsx")
        out = os.path.join(WORK, "names_filtered.xlsx")
        self.assertEqual(run_cli(src, out), "")
        size, pairs, count, titles, xml = self.lists(out)
        # Tom's and 集計 go with their own names, the chart sheet's heading
        # with it; the global name spelled 集計 stays.
        self.assertEqual(pairs, [("Worksheets", "1"), ("Named Ranges", "3")])
        self.assertEqual((size, count), (4, 4))
        self.assertEqual(titles, ["売上", "売上!Print_Area", "Total", "集計"])
        self.assertIn("<Company>株式会社見本</Company>", xml)
        wb = openpyxl.load_workbook(out)
        self.assertEqual(wb.sheetnames, ["売上"])
        self.assertEqual(sorted(wb.defined_names.definedName[i].name for i in range(len(wb.defined_names.definedName))),
                         ["Total", "集計"])
        ws = recalculated(out)["売上"]
        self.assertEqual([ws.cell(r, 1).value for r in range(2, 4)], ["東京", "東京"])

    def test_unchanged_when_other_sheets_stay(self):
        src = os.path.join(DATA, "names.xlsx")
        out = os.path.join(WORK, "names_all.xlsx")
        self.assertEqual(run_cli(src, out, "--keep-other-sheets"), "")
        with zipfile.ZipFile(src) as a, zipfile.ZipFile(out) as b:
            self.assertEqual(a.read("docProps/app.xml"), b.read("docProps/app.xml"))
            self.assertEqual(a.getinfo("docProps/app.xml").compress_size, b.getinfo("docProps/app.xml").compress_size)
        self.assertEqual(openpyxl.load_workbook(out).sheetnames, ["売上", "集計", "Tom's", "グラフ"])


class LegacyXls(unittest.TestCase):
    """LibreOffice's .xls (make_xls_fixture.py), saved filtered as .xlsx by
    the values-only writer: each column keeps its number format."""

    def test_number_formats_kept(self):
        out = os.path.join(WORK, "formats_filtered.xlsx")
        self.assertEqual(run_cli(os.path.join(DATA, "formats.xls"), out), "")
        ws = openpyxl.load_workbook(out)["売上"]
        self.assertEqual(ws.max_row, 4)
        formats = ["yyyy/mm/dd", "General", "#,##0", "0.00", "h:mm", "@", "yyyy/mm/dd\\ hh:mm"]
        for row in ws.iter_rows(min_row=2):
            self.assertEqual([c.number_format for c in row], formats)
        self.assertEqual([c.value for c in ws[3]][1:6], ["東京", 185000, 16.5, datetime.time(13, 0), "00028"])
        self.assertEqual(ws["A3"].value, datetime.datetime(2024, 1, 5))
        # LibreOffice shows them as the input did.
        shown = shown_by_libreoffice(out)
        self.assertIn("2024/01/05,東京,\"185,000\",16.50,13:00,00028,2024/02/05 12:30", shown)


class ValuesOnlyFallback(unittest.TestCase):
    def test_external_link_falls_back_with_reason(self):
        src = os.path.join(WORK, "linked.xlsx")
        with zipfile.ZipFile(os.path.join(DATA, "sales.xlsx")) as a, zipfile.ZipFile(src, "w") as b:
            for info in a.infolist():
                data = a.read(info)
                if info.filename == "xl/_rels/workbook.xml.rels":
                    data = data.replace(b"</Relationships>", b'<Relationship Id="rIdX" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink" Target="externalLinks/externalLink1.xml"/></Relationships>')
                b.writestr(info, data)
            b.writestr("xl/externalLinks/externalLink1.xml", "<externalLink/>")
        out = os.path.join(WORK, "linked_filtered.xlsx")
        note = run_cli(src, out)
        self.assertEqual(note.strip(), "書式を保てない要素があったため、値だけを保存しました（ほかのブックへのリンクがあります）")
        ws = openpyxl.load_workbook(out).active
        self.assertEqual(ws.max_row, len(TOKYO) + 1)


if __name__ == "__main__":
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    unittest.main()
