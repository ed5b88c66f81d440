#!/usr/bin/env python3
"""Writes phonetic_readings.xlsx, a workbook as Japanese Excel saves typed
names: each shared string keeps the kana typed for it in a phonetic run
(<rPh>) beside <phoneticPr>. Two of the readings differ from a dictionary's
(角田 カクタ, not ツノダ; 東海林 トウカイリン, not ショウジ); 長井 has none.
Written as XML by hand, since no library at hand writes phonetic runs
(run once, commit).

    /usr/bin/python3 make_phonetic_workbook.py
"""

import pathlib
import zipfile

HERE = pathlib.Path(__file__).resolve().parent

# (text, reading or None), in the order the cells hold them.
NAMES = [("東海林", "トウカイリン"), ("角田", "カクタ"), ("木村", "キムラ"), ("長井", None), ("田中", "タナカ"),
         ("角田", "カクタ")]

strings = ["氏名"] + list(dict.fromkeys(text for text, _ in NAMES))
readings = dict(NAMES)


def item(text):
    reading = readings.get(text)
    runs = "" if reading is None else f'<rPh sb="0" eb="{len(text)}"><t>{reading}</t></rPh>'
    return f'<si><t>{text}</t>{runs}<phoneticPr fontId="1"/></si>'


rows = ['<row r="1"><c r="A1" t="s"><v>0</v></c></row>']
for number, (text, _) in enumerate(NAMES, start=2):
    rows.append(f'<row r="{number}"><c r="A{number}" t="s"><v>{strings.index(text)}</v></c></row>')

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PARTS = {
    "[Content_Types].xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        "</Types>"),
    "_rels/.rels": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>'
        "</Relationships>"),
    "xl/workbook.xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
        '<sheet name="名簿" sheetId="1" r:id="rId1"/></sheets></workbook>'),
    "xl/_rels/workbook.xml.rels": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
        f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
        "</Relationships>"),
    "xl/worksheets/sheet1.xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<worksheet xmlns="{MAIN}"><sheetData>{"".join(rows)}</sheetData></worksheet>'),
    "xl/sharedStrings.xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<sst xmlns="{MAIN}" count="{len(NAMES) + 1}" uniqueCount="{len(strings)}">'
        f'{"".join(item(text) for text in strings)}</sst>'),
}

with zipfile.ZipFile(HERE / "phonetic_readings.xlsx", "w", zipfile.ZIP_DEFLATED) as book:
    for name, data in PARTS.items():
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        book.writestr(info, data.encode("utf-8"))
