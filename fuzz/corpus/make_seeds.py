#!/usr/bin/env python3
"""Writes the seeds of the fuzz corpora that reach the readers' refusals and
limits (the other seeds were written once by hand, or come from the test
fixtures). Deterministic; run from anywhere:

    python3 fuzz/corpus/make_seeds.py
"""
import struct
from pathlib import Path

here = Path(__file__).resolve().parent


def write(target, name, data):
    (here / target / name).write_bytes(data)


# --- text_load: whole files, as the loader reads them ----------------------
write("text_load", "empty.csv", b"")
write("text_load", "only_line_breaks.csv", b"\r\n\n\r\n")
write("text_load", "header_alone.csv", b"a,b,c\n")
# A picture is refused with one sentence naming what it is.
write("text_load", "png.csv", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + bytes(17))
# UTF-16 found by its NUL bytes and line breaks, without a byte-order mark.
write("text_load", "utf16le_no_bom.csv", "列A,列B\n東京,1\n".encode("utf-16-le"))
# The likeliest encoding fails only on a broken byte: loaded again with U+FFFD.
write("text_load", "cp932_broken.csv", "名前,値\n東京,1\n".encode("cp932") + b"\x81\x7f,2\n")
# Short records under a wide header: the cells they add count against the
# file's size.
write("text_load", "short_records.csv",
      b",".join(b"c%d" % i for i in range(200)) + b"\n" + b"x\n" * 200)
# An extra field with text is refused, naming its line.
write("text_load", "extra_field.csv", b"a,b\n1,2\n3,4,5\n")

# --- decode: first byte picks the encoding (index modulo 10) ---------------
ISO_2022_JP = 9
write("decode", "iso-2022-jp-unknown-escape.bin", bytes([ISO_2022_JP]) + b"A\x1b$Zxx\x1b(B\n")
write("decode", "iso-2022-jp-unended.bin", bytes([ISO_2022_JP]) + b"\x1b$BF|")

# --- csv_parse: first byte picks the separator (index modulo 5) ------------
COMMA = 0
write("csv_parse", "quote_after_text.csv", bytes([COMMA]) + b'a,b\nx"y",2\n"z""\n')
write("csv_parse", "lone_cr.csv", bytes([COMMA]) + b"a,b\r1,2\r\r3,4")


# --- xls_stream: a workbook stream, record by record ------------------------
def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def bof(substream):
    return record(0x0809, struct.pack("<HH", 0x0600, substream) + bytes(12))


EOF_RECORD = record(0x000A, b"")


def label(row, column, text):
    return record(0x0204, struct.pack("<HHHH", row, column, 0, len(text)) + b"\0" + text)


# Three sheets pointing at one long dialog sheet would have it read three
# times; reading stops once twice the stream has been read.
dialog = bof(0x0010) + label(0, 0, b"x") * 1000 + record(0x0081, struct.pack("<H", 0x0010)) + EOF_RECORD
globals_ = bof(0x0005)
offset = len(globals_) + 3 * (4 + 9) + len(EOF_RECORD)
for _ in range(3):
    globals_ += record(0x0085, struct.pack("<I", offset) + b"\0\0\1\0S")
write("xls_stream", "overlapping_sheets.biff", globals_ + EOF_RECORD + dialog)
