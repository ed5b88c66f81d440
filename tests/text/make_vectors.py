#!/usr/bin/env python3
"""Writes the decoder and encoder test vectors in tests/text/data from Python's strict codecs.

Python's codecs of the same names have exactly the meaning our encoding
names have, so they serve as the reference. Run once and commit the output:

    python3 tests/text/make_vectors.py

Line format of every vector file:

    <input hex> =<code points, hex, joined by '.'>   decodes to these
    <input hex> !<offset>                           fails at this offset
    pairs <prefix hex>                              see below

"pairs P" stands for all 65536 inputs P+X+Y. Their results are derived from
the listed inputs P+X and P+Y (all 256 of each are listed): if P+X fails,
P+X+Y fails at the same offset; else if P+Y fails at offset o, P+X+Y fails
at o + 1; else it gives the output of P+X followed by that of P+Y. Only the
inputs whose true result differs from that rule (chiefly the two-byte
characters) are listed. Prefixes give no output of their own.

encode.<encoding>.txt lists, for every character of the Basic Multilingual
Plane that Python's encoder writes as bytes that read back as that same
character, one line "<code point hex> <bytes hex>"; every other character is
one the encoding cannot hold. (Shift_JIS and EUC-JP write the yen sign and
the overline as the ASCII bytes of the backslash and the tilde; those are
left out: writing them would change the text.) For cp932, the bytes Windows
writes are in windows.cp932.txt (make_windows_vectors.sh).
"""

import codecs
import pathlib

DATA = pathlib.Path(__file__).resolve().parent / "data"

# Our name -> Python's codec name.
PYTHON_CODEC = {
    "utf-8-sig": "utf-8-sig",
    "utf-8": "utf-8",
    "utf-16": "utf-16",
    "utf-16le": "utf-16-le",
    "utf-16be": "utf-16-be",
    "utf-32": "utf-32",
    "cp932": "cp932",
    "shift_jis": "shift_jis",
    "euc-jp": "euc_jp",
    "iso-2022-jp": "iso2022_jp",
}

# Contexts in which every one- and two-byte sequence is tabled.
PAIR_PREFIXES = {
    "cp932": [b""],
    "shift_jis": [b""],
    "euc-jp": [b"", b"\x8f"],  # 8F: all three-byte JIS X 0212 sequences
    # ASCII, JIS X 0208-1983, JIS X 0208-1978, JIS X 0201 Roman, and
    # every three-byte escape.
    "iso-2022-jp": [b"", b"\x1b$B", b"\x1b$@", b"\x1b(J", b"\x1b"],
}


ISO2022JP_DESIGNATIONS = (b"\x1b(B", b"\x1b(J", b"\x1b$@", b"\x1b$B")


def decode(encoding, data):
    """('=', code points) or ('!', offset) for data under encoding."""
    if encoding == "iso-2022-jp":
        # Only the four designations of ISO-2022-JP are escapes. Python
        # passes other escapes through as text (and takes a few more
        # designations); ours fails at them, after what comes before.
        escape = data.find(b"\x1b")
        while escape != -1 and data[escape:escape + 3] in ISO2022JP_DESIGNATIONS:
            escape = data.find(b"\x1b", escape + 3)
        if escape != -1:
            before = decode("iso-2022-jp", data[:escape])
            return before if before[0] == "!" else ("!", escape)
    try:
        text = codecs.decode(data, PYTHON_CODEC[encoding], "strict")
    except UnicodeDecodeError as e:
        # Python's utf-8-sig counts from after the byte-order mark; offsets
        # here count from the start of the input.
        skipped = 3 if encoding == "utf-8-sig" and data.startswith(codecs.BOM_UTF8) else 0
        return ("!", e.start + skipped)
    return ("=", tuple(ord(c) for c in text))


def line(data, result):
    kind, value = result
    shown = ".".join(f"{c:04X}" for c in value) if kind == "=" else str(value)
    return f"{data.hex().upper()} {kind}{shown}"


def derived(prefix_x, prefix_y):
    if prefix_x[0] == "!":
        return prefix_x
    if prefix_y[0] == "!":
        return ("!", prefix_y[1] + 1)
    return ("=", prefix_x[1] + prefix_y[1])


def legacy_vectors(encoding):
    lines = []
    for prefix in PAIR_PREFIXES[encoding]:
        singles = [decode(encoding, prefix + bytes([b])) for b in range(256)]
        lines.append(f"pairs {prefix.hex().upper() or '-'}")
        lines += [line(prefix + bytes([b]), singles[b]) for b in range(256)]
        for x in range(256):
            for y in range(256):
                data = prefix + bytes([x, y])
                truth = decode(encoding, data)
                if truth != derived(singles[x], singles[y]):
                    lines.append(line(data, truth))
    return lines


# UTF edge cases: boundaries of every sequence length, overlong forms,
# surrogates, values past U+10FFFF, truncation, byte-order marks.
UTF8_BYTES = [0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
              0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFC,
              0xFE, 0xFF]
UTF8_TAILS = [0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0]


def utf8_inputs():
    inputs = [bytes([a, b]) for a in UTF8_BYTES for b in UTF8_BYTES]
    for lead in (0xE0, 0xE1, 0xED, 0xEF):
        inputs += [bytes([lead, b, c]) for b in UTF8_TAILS for c in UTF8_TAILS]
    for lead in (0xF0, 0xF1, 0xF4, 0xF5):
        inputs += [bytes([lead, b, c, d]) for b in (0x80, 0x8F, 0x90, 0xBF, 0xC0)
                   for c in (0x7F, 0x80, 0xBF) for d in (0x41, 0x80, 0xBF)]
    inputs += [b"A" + s + b"B" for s in (b"\xc3", b"\xe3\x81", b"\xf0\x9f\x98", b"\xed\xa0\x80",
                                        b"\xef\xbf\xbf", b"\xf4\x8f\xbf\xbf", b"\xf4\x90\x80\x80",
                                        b"\xc0\xaf", b"\xe0\x80\xaf", b"\xf0\x80\x80\xaf")]
    boms = [b"\xef\xbb\xbf", b"\xef\xbb\xbf\xef\xbb\xbf", b"\xef\xbb", b"\xef\xbb\xbfA",
            b"\xef\xbb\xbf\x80", b"A\xef\xbb\xbf", b""]
    return inputs + boms


def units16(order):
    values = [0x0041, 0x00E9, 0x3042, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFEFF,
              0xFFFE, 0xFFFF]
    one = [v.to_bytes(2, order) for v in values]
    seqs = [a + b for a in one for b in one] + one
    seqs += [s + b"\x41" for s in one]  # odd length
    seqs += [b"", b"\x41"]
    return seqs


def units32(order):
    values = [0x41, 0x3042, 0xD7FF, 0xD800, 0xDFFF, 0xE000, 0xFEFF, 0xFFFF, 0x10000, 0x10FFFF,
              0x110000, 0xFFFE0000, 0xFFFFFFFF]
    one = [v.to_bytes(4, order) for v in values]
    seqs = [a + b for a in one[:6] for b in one] + one
    seqs += [s + t for s in one[:3] for t in (b"\x41", b"\x41\x00", b"\x41\x00\x00")]
    seqs += [b"", b"\x41", b"\x41\x00\x00"]
    return seqs


def utf_vectors():
    cases = [("utf-8", s) for s in utf8_inputs()] + [("utf-8-sig", s) for s in utf8_inputs()]
    cases += [("utf-16le", s) for s in units16("little")] + [("utf-16be", s) for s in units16("big")]
    le16, be16 = units16("little"), units16("big")
    cases += [("utf-16", s) for s in le16[:40]]
    cases += [("utf-16", b"\xff\xfe" + s) for s in le16[:40]] + [("utf-16", b"\xfe\xff" + s) for s in be16[:40]]
    cases += [("utf-16", s) for s in (b"\xff", b"\xfe", b"\xff\xfe", b"\xfe\xff", b"\xff\xfe\xff\xfe",
                                      b"\xfe\xff\xff\xfe", b"\xff\xfe\x41")]
    le32, be32 = units32("little"), units32("big")
    cases += [("utf-32", s) for s in le32]
    cases += [("utf-32", b"\xff\xfe\x00\x00" + s) for s in le32[:40]]
    cases += [("utf-32", b"\x00\x00\xfe\xff" + s) for s in be32[:40]]
    cases += [("utf-32", s) for s in (b"\xff\xfe", b"\xff\xfe\x00", b"\xff\xfe\x00\x00", b"\x00\x00\xfe\xff",
                                      b"\xff\xfe\x00\x00\x41", b"\xfe\xff\x00\x00")]
    return [f"{encoding} {line(data, decode(encoding, data))}" for encoding, data in cases]


# A few lines of the kind of text the tool reads, for whole-text decoding in
# every encoding; characters outside an encoding are left out of its file.
SAMPLE = (
    "顧客ID,氏名,住所,備考\n"
    "1001,山田 太郎,東京都千代田区丸の内1-1,ｶﾀｶﾅ半角・全角カタカナ\n"
    "1002,髙橋 花子,大阪府大阪市北区梅田2-2-2,①②③ ㈱ ～ ∥ － ￢\n"
    "1003,Jean-Luc,\"Paris, France\",café ¥100 ‾ \\ ~\n"
    "1004,鈴木 一郎,北海道札幌市,絵文字なし 𠮷 ©\r\n"
)


def sample_vectors():
    written = {}
    for encoding in PYTHON_CODEC:
        kept = "".join(ch for ch in SAMPLE if can_encode(ch, encoding))
        data = encode(kept, encoding)
        (DATA / f"sample.{encoding}.bin").write_bytes(data)
        (DATA / f"sample.{encoding}.expected").write_bytes(codecs.decode(data, PYTHON_CODEC[encoding]).encode())
        written[encoding] = len(data)
    return written


def encode(text, encoding):
    if encoding == "utf-16":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf-32":
        return b"\x00\x00\xfe\xff" + text.encode("utf-32-be")  # the mark picks big-endian
    return text.encode(PYTHON_CODEC[encoding])


def can_encode(ch, encoding):
    try:
        encoded = encode(ch, encoding)
    except UnicodeEncodeError:
        return False
    # Shift_JIS and ISO-2022-JP write the yen sign and overline as ASCII
    # bytes that read back as other characters; leave those out.
    return codecs.decode(encoded, PYTHON_CODEC[encoding]) == ch


def encode_vectors(encoding):
    lines = []
    for c in range(0x10000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        try:
            data = encode(chr(c), encoding)
        except UnicodeEncodeError:
            continue
        try:
            reads_back = codecs.decode(data, PYTHON_CODEC[encoding]) == chr(c)
        except UnicodeDecodeError:
            reads_back = False
        if reads_back:
            lines.append(f"{c:04X} {data.hex().upper()}")
    return lines


def main():
    DATA.mkdir(exist_ok=True)
    header = "# Written by tests/text/make_vectors.py from Python's strict codecs; do not edit."
    for encoding in PAIR_PREFIXES:
        (DATA / f"legacy.{encoding}.txt").write_text("\n".join([header] + legacy_vectors(encoding)) + "\n")
    for encoding in PAIR_PREFIXES:
        (DATA / f"encode.{encoding}.txt").write_text("\n".join([header] + encode_vectors(encoding)) + "\n")
    (DATA / "utf.txt").write_text("\n".join([header] + utf_vectors()) + "\n")
    sample_vectors()


if __name__ == "__main__":
    main()
