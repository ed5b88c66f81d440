#!/usr/bin/python3
"""Writes the hand-made .xls fixtures: workbooks whose records no library on
this system writes (BIFF5 in code page 932, formulas with cached results,
shared strings split across CONTINUE records, a small stream in the mini
stream), a long shared-string table from xlwt, and the damaged files of
damaged/, each made from a valid one by changing a few bytes.

Run from this folder after make_xls_fixtures.py (it reads typed.xls):
    /usr/bin/python3 make_legacy_fixtures.py
The script is deterministic: running it again gives the same bytes."""
import io
import struct


# --- BIFF records -----------------------------------------------------------

def rec(rtype, body):
    return struct.pack("<HH", rtype, len(body)) + body


def records(stream):
    out, at = [], 0
    while at < len(stream):
        rtype, size = struct.unpack_from("<HH", stream, at)
        out.append((rtype, stream[at + 4:at + 4 + size]))
        at += 4 + size
    return out


def join(recs):
    """The stream of `recs`, with each BOUNDSHEET pointing at its sheet's BOF
    (the BOFs after the globals, in order)."""
    stream = b"".join(rec(t, b) for t, b in recs)
    bofs, at, depth = [], 0, 0
    for t, b in recs:
        if t == 0x0809:
            if depth == 0 and at > 0:
                bofs.append(at)
            depth += 1
        elif t == 0x000A:
            depth -= 1
        at += 4 + len(b)
    data, at, i = bytearray(stream), 0, 0
    for t, b in recs:
        if t == 0x0085:
            struct.pack_into("<I", data, at + 4, bofs[i])
            i += 1
        at += 4 + len(b)
    return bytes(data)


def u8(text):
    """XLUnicodeString: compressed when every character fits in a byte."""
    if all(ord(c) < 256 for c in text):
        return struct.pack("<HB", len(text), 0) + text.encode("latin-1")
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


def cell(row, col, xf):
    return struct.pack("<HHH", row, col, xf)


def rk_int(v, times100=False):
    return (v << 2) | 2 | (1 if times100 else 0)


# --- A compound file --------------------------------------------------------

def compound_file(name, stream, version=3):
    """A compound file holding one stream, with 512-byte sectors (version 3)
    or 4096-byte ones (version 4); a stream below 4096 bytes goes into the
    mini stream, as the format wants."""
    ss, end, free = (512 if version == 3 else 4096), 0xFFFFFFFE, 0xFFFFFFFF
    per_fat = ss // 4
    mini = len(stream) < 4096
    pad = lambda b, n: b + b"\0" * (-len(b) % n)
    payload = pad(stream, 64 if mini else ss)
    mini_fat = b""
    if mini:
        n = len(payload) // 64
        mini_fat = pad(b"".join(struct.pack("<I", i + 1 if i + 1 < n else end) for i in range(n)), ss)
        payload = pad(payload, ss)
    dir_sectors, minifat_sectors, data_sectors = 1, len(mini_fat) // ss, len(payload) // ss
    fat_sectors = 1
    while fat_sectors * per_fat < fat_sectors + dir_sectors + minifat_sectors + data_sectors:
        fat_sectors += 1
    fat = [0xFFFFFFFD] * fat_sectors
    def chain(count):
        first = len(fat)
        fat.extend(first + i + 1 if i + 1 < count else end for i in range(count))
        return first
    dir_start = chain(dir_sectors)
    minifat_start = chain(minifat_sectors) if minifat_sectors else end
    data_start = chain(data_sectors)
    fat += [free] * (fat_sectors * per_fat - len(fat))

    def entry(ename, etype, child, start, size):
        raw = ename.encode("utf-16-le") + b"\0\0"
        return (raw.ljust(64, b"\0") + struct.pack("<HBB3I", len(raw), etype, 1, free, free, child) +
                b"\0" * 36 + struct.pack("<IQ", start, size))
    if mini:
        root = entry("Root Entry", 5, 1, data_start, len(stream) + (-len(stream) % 64))
        streament = entry(name, 2, free, 0, len(stream))
    else:
        root = entry("Root Entry", 5, 1, end, 0)
        streament = entry(name, 2, free, data_start, len(stream))
    unused = b"\0" * 66 + struct.pack("<BB3I", 0, 0, free, free, free) + b"\0" * 48
    directory = root + streament + unused * (ss // 128 - 2)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, version, 0xFFFE, 9 if version == 3 else 12, 6) + b"\0" * 6 +
              struct.pack("<9I", 0 if version == 3 else dir_sectors, fat_sectors, dir_start, 0, 4096, minifat_start,
                          minifat_sectors, end, 0) +
              b"".join(struct.pack("<I", i if i < fat_sectors else free) for i in range(109)))
    return pad(header, ss) + b"".join(struct.pack("<I", v) for v in fat) + directory + mini_fat + payload


# --- Hand-made workbooks ----------------------------------------------------

def xf8(fmt):
    return rec(0x00E0, struct.pack("<HH", 0, fmt) + b"\0" * 16)


def biff8_records(version=3):
    """BIFF8 records the other fixtures lack. The first sheet in workbook
    order is a chart sheet, the second a macro sheet, the third the
    worksheet read."""
    sst_strings = ["名前", "値", "rich", "ﾌﾘｶﾞﾅ付き", "x" * 30 + "続く", "末尾"]
    body = struct.pack("<II", 8, len(sst_strings))
    for s in sst_strings[:2]:
        body += u8(s)
    # "rich": two formatting runs; "ﾌﾘｶﾞﾅ付き": 6 bytes of phonetic data.
    body += struct.pack("<HBH", 4, 0x08, 2) + b"rich" + b"\0" * 8
    body += struct.pack("<HBI", len(sst_strings[3]), 0x05, 6) + sst_strings[3].encode("utf-16-le") + b"\1\2\3\4\5\6"
    # A string split inside its characters: 20 compressed characters here,
    # the rest in the CONTINUE after a flags byte saying "uncompressed".
    long_text = sst_strings[4]
    body += struct.pack("<HB", len(long_text), 0) + long_text[:20].encode("latin-1")
    cont = b"\x01" + long_text[20:].encode("utf-16-le") + u8("末尾")
    sst = [(0x00FC, body), (0x003C, cont)]

    formats = [(0x041E, struct.pack("<H", 164) + u8('yyyy"年"m"月"d"日"')),
               (0x041E, struct.pack("<H", 165) + u8("h:mm")),
               (0x041E, struct.pack("<H", 166) + u8("[h]:mm:ss"))]
    # XF 0-15 style records, then 16 General, 17 date (14), 18 date-time (22),
    # 19 custom date, 20 custom time, 21 duration, 22 percent.
    xfs = [(0x00E0, xf8(0)[4:])] * 16 + [(0x00E0, xf8(f)[4:]) for f in (0, 14, 22, 164, 165, 166, 10)]
    sheet_entry = lambda dt: (0x0085, struct.pack("<IBB", 0, 0, dt) + struct.pack("<BB", 1, 0) + b"S")
    globals_ = ([(0x0809, struct.pack("<HHHHII", 0x0600, 5, 0, 0, 0, 6)), (0x0042, struct.pack("<H", 1200)),
                 (0x0022, struct.pack("<H", 0))] + formats + xfs +
                [sheet_entry(2), sheet_entry(1), sheet_entry(0)] + sst + [(0x000A, b"")])
    chart = [(0x0809, struct.pack("<HHHHII", 0x0600, 0x20, 0, 0, 0, 6)),
             (0x0203, cell(0, 0, 16) + struct.pack("<d", 99)), (0x000A, b"")]
    macro = [(0x0809, struct.pack("<HHHHII", 0x0600, 0x40, 0, 0, 0, 6)), (0x000A, b"")]
    formula = lambda row, col, result: (0x0006, cell(row, col, 16) + result + struct.pack("<HI", 0, 0) + b"\0\0")
    special = lambda kind, value: struct.pack("<BBBBBBH", kind, 0, value, 0, 0, 0, 0xFFFF)
    long_result = "計算" * 10
    string_rec = struct.pack("<HB", len(long_result), 1) + long_result[:4].encode("utf-16-le")
    sheet = [
        (0x0809, struct.pack("<HHHHII", 0x0600, 0x10, 0, 0, 0, 6)),
        (0x0200, struct.pack("<IIHHH", 0, 60000, 0, 200, 0)),  # says far more than there is
        (0x00FD, cell(0, 0, 16) + struct.pack("<I", 0)), (0x00FD, cell(0, 1, 16) + struct.pack("<I", 1)),
        (0x0204, cell(0, 2, 16) + u8("日付")), (0x0204, cell(0, 3, 16) + u8("式")),
        # Row 2 comes before row 1: cells in any order are read in sheet order.
        (0x00BD, struct.pack("<HH", 2, 0) + struct.pack("<HI", 16, rk_int(7)) + struct.pack("<HI", 22, rk_int(25, True)) +
         struct.pack("<HI", 19, rk_int(45356)) + struct.pack("<H", 2)),
        formula(2, 3, special(1, 1)),
        (0x00FD, cell(1, 0, 16) + struct.pack("<I", 2)),
        (0x0203, cell(1, 1, 17) + struct.pack("<d", 45356.0)),
        (0x027E, cell(1, 2, 18) + struct.pack("<I", struct.unpack("<Q", struct.pack("<d", 45356.5))[0] >> 32)),
        formula(1, 3, special(0, 0)), (0x04BC, b"\0" * 10),  # a shared formula's record in between
        (0x0207, string_rec), (0x003C, b"\x01" + long_result[4:].encode("utf-16-le")),
        (0x0809, struct.pack("<HHHHII", 0x0600, 0x20, 0, 0, 0, 6)),  # a chart inside the sheet
        (0x0203, cell(9, 9, 16) + struct.pack("<d", 1)), (0x000A, b""),
        (0x00FD, cell(3, 0, 16) + struct.pack("<I", 3)),
        (0x0205, cell(3, 1, 16) + b"\x07\x01"),
        (0x0203, cell(3, 2, 20) + struct.pack("<d", 0.75)),
        formula(3, 3, special(2, 0x2A)),
        (0x00FD, cell(4, 0, 16) + struct.pack("<I", 4)),
        (0x0205, cell(4, 1, 16) + b"\x00\x00"),
        (0x0203, cell(4, 2, 21) + struct.pack("<d", 1.5)),
        formula(4, 3, struct.pack("<d", 2.25)),
        (0x00FD, cell(5, 0, 16) + struct.pack("<I", 5)),
        (0x0201, cell(5, 1, 16)), (0x00BE, struct.pack("<HHHHH", 5, 2, 16, 16, 3)),
        formula(5, 3, special(3, 0)),
        (0x00FD, cell(4, 0, 16) + struct.pack("<I", 1)),  # A5 again: the last value counts
        (0x000A, b""),
    ]
    return compound_file("Workbook", join(globals_ + chart + macro + sheet), version)


def biff5_workbook(label_length=None):
    """A BIFF5 (Excel 5.0/95) workbook in code page 932; with label_length,
    one LABEL claims that many bytes but holds 6."""
    sjis = lambda s: s.encode("cp932")
    label = lambda row, col, text: (0x0204, cell(row, col, 16) + struct.pack("<H", len(sjis(text))) + sjis(text))
    fmt = sjis('yyyy"年"m"月"d"日"')
    globals_ = [(0x0809, struct.pack("<HHHH", 0x0500, 5, 0, 0)), (0x0042, struct.pack("<H", 932)),
                (0x041E, struct.pack("<HB", 164, len(fmt)) + fmt)]
    globals_ += [(0x00E0, struct.pack("<HH", 0, 0) + b"\0" * 12)] * 16
    globals_ += [(0x00E0, struct.pack("<HH", 0, f) + b"\0" * 12) for f in (0, 164, 20)]
    globals_ += [(0x0085, struct.pack("<IBBB", 0, 0, 0, 6) + sjis("データ")), (0x000A, b"")]
    result = sjis("全角ｶﾅ")
    sheet = [(0x0809, struct.pack("<HHHH", 0x0500, 0x10, 0, 0)),
             (0x0200, struct.pack("<HHHHH", 0, 3, 0, 3, 0)),
             label(0, 0, "名前"), label(0, 1, "日付"), label(0, 2, "式"),
             label(1, 0, "東京"), (0x0203, cell(1, 1, 17) + struct.pack("<d", 45356.0)),
             (0x0006, cell(1, 2, 16) + struct.pack("<BBBBBBH", 0, 0, 0, 0, 0, 0, 0xFFFF) + b"\0" * 6 + b"\0\0"),
             (0x0207, struct.pack("<H", len(result)) + result),
             (0x00D6, cell(2, 0, 16) + struct.pack("<H", 4) + sjis("大阪") + b"\x01\x00\x00"),
             (0x027E, cell(2, 1, 18) + struct.pack("<I", struct.unpack("<Q", struct.pack("<d", 0.25))[0] >> 32)),
             (0x0205, cell(2, 2, 16) + b"\x01\x00")]
    if label_length is not None:
        sheet.append((0x0204, cell(3, 0, 16) + struct.pack("<H", label_length) + b"abcdef"))
    sheet.append((0x000A, b""))
    return compound_file("Book", join(globals_ + sheet))


def long_sst():
    """More shared strings than one record holds: xlwt splits them across
    CONTINUE records, inside Japanese and Latin strings alike."""
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(0, 0, "番号")
    ws.write(0, 1, "文字列")
    for r in range(1, 401):
        ws.write(r, 0, r)
        ws.write(r, 1, ("行%d：東京都千代田区" % r) if r % 2 else ("row %d, Latin text " % r) * 2)
    wb.save("long_sst.xls")


# --- Damaged files ----------------------------------------------------------

class Cfb:
    """Offsets inside an existing version 3 compound file."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.fat_sectors = [struct.unpack_from("<I", data, 76 + 4 * i)[0]
                            for i in range(struct.unpack_from("<I", data, 44)[0])]

    def sector_offset(self, n):
        return (n + 1) * 512

    def fat_entry_offset(self, n):
        return self.sector_offset(self.fat_sectors[n // 128]) + 4 * (n % 128)

    def fat(self, n):
        return struct.unpack_from("<I", self.data, self.fat_entry_offset(n))[0]

    def entry_offset(self, name):
        at = bytes(self.data).find(name.encode("utf-16-le") + b"\0\0")
        assert at > 0 and (at - 512) % 128 == 0, name
        return at

    def chain(self, start):
        out = [start]
        while self.fat(out[-1]) != 0xFFFFFFFE:
            out.append(self.fat(out[-1]))
        return out


def damaged():
    import xlwt.CompoundDoc
    typed = open("typed.xls", "rb").read()
    out = {}

    f = Cfb(typed)
    struct.pack_into("<H", f.data, f.entry_offset("Workbook") + 64, 65535)
    out["entry_name_size.xls"] = f.data

    f = Cfb(typed)
    n = (len(f.data) - 512) // 512  # a new sector at the end, the DIFAT's only one
    f.data += b"\xff" * 508 + struct.pack("<I", n)
    struct.pack_into("<II", f.data, 68, n, 1)
    out["difat_self_loop.xls"] = f.data

    f = Cfb(typed)
    start = struct.unpack_from("<I", f.data, f.entry_offset("Workbook") + 116)[0]
    sectors = f.chain(start)
    struct.pack_into("<I", f.data, f.fat_entry_offset(sectors[3]), sectors[1])
    out["fat_loop.xls"] = f.data

    f = Cfb(typed)
    struct.pack_into("<I", f.data, f.fat_entry_offset(sectors[2]), 100000)
    out["sector_past_end.xls"] = f.data

    f = Cfb(typed)
    struct.pack_into("<I", f.data, f.entry_offset("Workbook") + 120, 0x7FFFFFF0)
    out["stream_too_large.xls"] = f.data

    # A DIMENSION after the first sheet's cells announcing 65536 rows and 256
    # columns: only a hint, so the cells load as they are.
    doc = xlwt.CompoundDoc.XlsDoc()
    recs = records(_workbook_stream(typed))
    sheet_eof = [i for i, (t, _) in enumerate(recs) if t == 0x000A][1]
    last_cell = max(i for i, (t, _) in enumerate(recs[:sheet_eof]) if t in (0x00FD, 0x0203, 0x027E, 0x00BD, 0x0205))
    recs.insert(last_cell + 1, (0x0200, struct.pack("<IIHHH", 0, 65536, 0, 256, 0)))
    buf = io.BytesIO()
    doc.save(buf, join(recs))
    out["dimension_after_cells.xls"] = buf.getvalue()

    out["biff5_label_overrun.xls"] = biff5_workbook(label_length=300)
    for name, data in out.items():
        open("damaged/" + name, "wb").write(bytes(data))


def _workbook_stream(data):
    f = Cfb(data)
    at = f.entry_offset("Workbook")
    start, size = struct.unpack_from("<II", data, at + 116)
    return b"".join(data[f.sector_offset(s):f.sector_offset(s) + 512] for s in f.chain(start))[:size]


if __name__ == "__main__":
    open("records.xls", "wb").write(biff8_records())
    open("records_v4.xls", "wb").write(biff8_records(version=4))
    open("biff5_cp932.xls", "wb").write(biff5_workbook())
    long_sst()
    damaged()
