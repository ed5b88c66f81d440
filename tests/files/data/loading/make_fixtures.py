#!/usr/bin/env python3
"""Writes the text-table fixtures of the loading tests (run from this folder).

Each file holds the same kind of small Japanese office table in one encoding
and with one separator; the tests state the cells they must give."""

STAFF = [
    ["社員番号", "氏名", "部署", "備考"],
    ["000123", "山田　太郎", "営業部", "東京, 大阪"],
    ["004560", "佐藤 花子", "", "「至急」"],
    ["0600000", "髙橋 一郎", "総務部", "①確認済み"],
]


def table(rows, sep, eol="\n"):
    return "".join(sep.join(r) + eol for r in rows)


def write(name, text, encoding, bom=b""):
    with open(name, "wb") as f:
        f.write(bom + text.encode(encoding))


# 髙 and ① exist in Windows-31J only, so Shift_JIS fails on them.
write("cp932_tab.tsv", table(STAFF, "\t"), "cp932")
write("cp932_tab_bad_record.tsv", table(STAFF + [["1", "2", "3", "4", "5"]], "\t"), "cp932")

plain = [[c.replace("髙", "高").replace("①", "一") for c in r] for r in STAFF]
write("utf8_comma.csv", table([[f'"{c}"' if "," in c else c for c in r] for r in plain], ","), "utf-8")
write("utf8_bom_comma.csv", table([[f'"{c}"' if "," in c else c for c in r] for r in plain], ",", "\r\n"),
      "utf-8", b"\xef\xbb\xbf")
# Long enough for the charset detector to be sure.
write("euc_jp_comma.csv", table([[f'"{c}"' if "," in c else c for c in r] for r in plain[:1] + plain[1:] * 20], ","),
      "euc_jp")
write("iso2022jp_comma.csv", table([[f'"{c}"' if "," in c else c for c in r] for r in plain], ","),
      "iso2022_jp")
write("utf16le_bom_tab.txt", table(plain, "\t", "\r\n"), "utf-16-le", b"\xff\xfe")
write("utf16be_bom_comma.csv", table([[f'"{c}"' if "," in c else c for c in r] for r in plain], ","),
      "utf-16-be", b"\xfe\xff")

# Decimal commas outnumber the semicolons; a comma parse fails on the rows.
write("semicolon_decimal_comma.csv",
      "品名;単価;重さ\nりんご;1,234,5;2,25\nみかん;0,5;1,0\nぶどう;12,5;0,75\n", "utf-8")
# Here a comma parse succeeds, so it is taken, however wrong it is.
write("semicolon_comma_accepted.csv", "商品;単価,円\nりんご;1,5\nみかん;2,25\n", "utf-8")
write("tie_comma_tab.csv", "a,b\tc\n1,2\t3\n", "utf-8")
write("crlf_quoted_ragged.csv",
      '番号,住所,メモ\r\n1,"東京都\r\n千代田区","""重要"""\r\n2\r\n\r\n3,,\r\n', "utf-8")
write("header_only.csv", "社員番号,氏名\r\n", "utf-8")
write("one_column.txt", "名前\n山田\n佐藤\n", "utf-8")
write("empty.csv", "", "utf-8")

# Comma-separated ISO-2022-JP whose JIS codes hold more 0x3B (;) bytes than
# the table has commas: 12 commas, 13 semicolon bytes inside ESC $ B runs.
JIS_TEXTS = ["三重", "四国", "山田市", "事務", "使用", "仕事", "姉", "子供", "司会", "史料", "刺身"]
jis_table = table([["no", "text"]] + [[str(i), t] for i, t in enumerate(JIS_TEXTS, start=1)], ",")
jis_bytes = jis_table.encode("iso2022_jp")
assert jis_bytes.count(b",") == 12 and jis_bytes.count(b";") == 13, (jis_bytes.count(b","), jis_bytes.count(b";"))
write("iso2022jp_semicolon_bytes.csv", jis_table, "iso2022_jp")

# One-column tables: lines with no separator at all, in three encodings;
# the ISO-2022-JP one holds JIS codes with comma and semicolon bytes (八, 三).
write("one_column_cp932.txt", "商品コード\nA-001\n髙島屋①\nA-001\n", "cp932")
write("one_column_iso2022jp.txt", "品名\n八百屋\n三河屋\n", "iso2022_jp")
# Not text: control bytes and no separator; and a NUL byte in a cell.
write("control_bytes.txt", "名前\n山田\x01\x02\n佐藤\n", "utf-8")
write("nul_byte.csv", "a,b,c\n\0,2,3\n", "utf-8")
