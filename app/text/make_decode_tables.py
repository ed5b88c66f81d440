#!/usr/bin/env python3
"""Writes app/text/decode_tables.inc and encode_tables.inc, the tables of the
Japanese decoders and encoders.

The tables come from the reference vectors in tests/text/data (written by
tests/text/make_vectors.py from Python's strict codecs), so the decoders
mean exactly what the vectors say, on every system. The encoders write the
inverse: each character the decoder reads, as the bytes it reads it from.
Where several byte sequences read as one character, the encoder writes
- cp932: the bytes Windows writes (windows.cp932.txt, checked against the
  decoder here): JIS X 0208 before the NEC row 13, that before the IBM
  extensions (FA to FC), those before the NEC-selected ones (ED, EE);
- EUC-JP: the ASCII tilde, never its JIS X 0212 twin;
- ISO-2022-JP: ESC $ B (JIS X 0208-1983), never ESC $ @, and ASCII before
  JIS X 0201 Roman (which is used only for the yen sign and the overline).
Run after the vectors change and commit the output:

    python3 app/text/make_decode_tables.py

What the vectors show, and the decoders rely on (checked here):
- every byte either is a character alone or is not; a byte that is not is
  the first byte of a two-byte character (EUC-JP: also 8F, the first of a
  three-byte one) or invalid, and a failure is always reported at it;
- cp932, shift_jis, euc-jp: ASCII bytes are ASCII;
- ISO-2022-JP: the four designations switch between ASCII, JIS X 0201
  Roman and JIS X 0208 (1978 and 1983 read alike); in two-byte mode the
  controls stay one-byte characters.
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "tests" / "text" / "data"
OUT = pathlib.Path(__file__).resolve().parent / "decode_tables.inc"
ENCODE_OUT = pathlib.Path(__file__).resolve().parent / "encode_tables.inc"

NOT_ALONE = 0xFFFF  # a single byte that is no character by itself


def read_vectors(encoding):
    """{prefix: (singles[256], {(x, y): code point})} from legacy.<encoding>.txt."""
    contexts = {}
    prefix = None
    for line in (DATA / f"legacy.{encoding}.txt").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("pairs "):
            prefix = bytes.fromhex(line.split()[1].replace("-", ""))
            contexts[prefix] = ([None] * 256, {})
            continue
        data_hex, result = line.split()
        rest = bytes.fromhex(data_hex)[len(prefix):]
        singles, pairs = contexts[prefix]
        if len(rest) == 1:
            singles[rest[0]] = result
            continue
        points = result[1:].split(".") if result.startswith("=") and result != "=" else []
        if result.startswith("=") and len(points) == 1:
            pairs[(rest[0], rest[1])] = int(points[0], 16)
        elif prefix != b"\x1b":  # the escapes are handled in code
            raise SystemExit(f"{encoding}: unexpected vector {line}")
    return contexts


def single_codes(encoding, singles, fails_at):
    codes = []
    for byte, result in enumerate(singles):
        if result.startswith("="):
            points = result[1:].split(".")
            assert len(points) == 1, (encoding, byte, result)
            code = int(points[0], 16)
            assert code != NOT_ALONE
            codes.append(code)
        else:
            assert result == f"!{fails_at}", (encoding, byte, result)
            codes.append(NOT_ALONE)
    return codes


def pair_table(pairs):
    leads = [x for x, _ in pairs]
    trails = [y for _, y in pairs]
    lead_min, lead_max, trail_min, trail_max = min(leads), max(leads), min(trails), max(trails)
    width = trail_max - trail_min + 1
    codes = [0] * ((lead_max - lead_min + 1) * width)
    for (x, y), code in pairs.items():
        assert 0 < code < 0x10000, code
        codes[(x - lead_min) * width + (y - trail_min)] = code
    return lead_min, lead_max, trail_min, trail_max, codes


def array(name, values, ctype="std::uint16_t"):
    rows = [", ".join(f"0x{v:04X}" for v in values[i:i + 12]) for i in range(0, len(values), 12)]
    return f"inline constexpr {ctype} {name}[{len(values)}] = {{\n    " + ",\n    ".join(rows) + "};\n"


def pair_struct(name, table):
    lead_min, lead_max, trail_min, trail_max, codes = table
    return (array(f"{name}Codes", codes) +
            f"inline constexpr PairTable {name}{{0x{lead_min:02X}, 0x{lead_max:02X}, 0x{trail_min:02X}, "
            f"0x{trail_max:02X}, {name}Codes}};\n")


def encode_table(name, codes):
    """Pages of 256 code points; page 0 is empty, so a lookup needs no test."""
    assert all(0x80 <= c < 0x10000 and 0 < v < 0x10000 for c, v in codes.items())
    pages = sorted({c >> 8 for c in codes})
    page_of = [0] * 256
    values = [0] * 256
    for number, page in enumerate(pages, start=1):
        page_of[page] = number
        values += [codes.get(page << 8 | low, 0) for low in range(256)]
    return (array(f"{name}Page", page_of, "std::uint8_t") + array(f"{name}Codes", values) +
            f"inline constexpr EncodeTable {name}{{{name}Page, {name}Codes}};\n")


def inverse(singles, pairs, lead_bytes=b""):
    """{code point: [byte sequences]} of the characters from 0x80 up."""
    found = {}
    for byte, result in enumerate(singles):
        if result.startswith("=") and "." not in result and result != "=":
            found.setdefault(int(result[1:], 16), []).append(lead_bytes + bytes([byte]))
    for (x, y), code in pairs.items():
        found.setdefault(code, []).append(lead_bytes + bytes([x, y]))
    return {c: codes for c, codes in found.items() if c >= 0x80}


def windows_cp932():
    lines = (DATA / "windows.cp932.txt").read_text().splitlines()
    return {int(c, 16): bytes.fromhex(b) for c, b in (l.split() for l in lines if not l.startswith("#"))}


def cp932_rank(code):
    lead = code[0]
    return 1 if lead == 0x87 else 2 if 0xFA <= lead <= 0xFC else 3 if 0xED <= lead <= 0xEE else 0


def encode_tables():
    parts = []
    for encoding, name in (("cp932", "Cp932"), ("shift_jis", "ShiftJis")):
        found = inverse(*read_vectors(encoding)[b""])
        chosen = {c: min(codes, key=lambda b: (cp932_rank(b), b)) for c, codes in found.items()}
        if encoding == "cp932":
            windows = windows_cp932()
            assert {c: b for c, b in windows.items() if c >= 0x80} == chosen, "the rank is not what Windows writes"
            assert all(windows[c] == bytes([c]) for c in range(0x80))
        else:
            assert all(len(codes) == 1 for codes in found.values())
        parts.append(encode_table(f"k{name}Encode", {c: int.from_bytes(b, "big") for c, b in chosen.items()}))

    euc = read_vectors("euc-jp")
    two = inverse(*euc[b""])
    three = inverse(*euc[b"\x8f"], lead_bytes=b"\x8f")
    assert not three.keys() & two.keys() and all(len(v) == 1 for v in list(two.values()) + list(three.values()))
    # Two-byte codes keep their bytes (8E A1 and up); three-byte ones are
    # stored as the JIS X 0212 row and cell without their high bits.
    codes = {c: int.from_bytes(v[0], "big") for c, v in two.items()}
    codes.update({c: (v[0][1] & 0x7F) << 8 | (v[0][2] & 0x7F) for c, v in three.items()})
    assert all(v >= 0x8EA1 for v in map(codes.get, two)) and all(0x2121 <= codes[c] < 0x8000 for c in three)
    parts.append(encode_table("kEucJpEncode", codes))

    iso = read_vectors("iso-2022-jp")
    roman = inverse(iso[b"\x1b(J"][0], {})
    jis = inverse(["!"] * 256, iso[b"\x1b$B"][1])
    assert roman == {0xA5: [b"\x5c"], 0x203E: [b"\x7e"]} and not roman.keys() & jis.keys()
    # Roman characters are single bytes below 0x80; JIS X 0208 ones two.
    codes = {c: int.from_bytes(v[0], "big") for c, v in list(jis.items()) + list(roman.items())}
    parts.append(encode_table("kIso2022JpEncode", codes))

    header = ("// Generated by app/text/make_decode_tables.py from the reference vectors in\n"
              "// tests/text/data; do not edit.\n"
              "// The bytes of each character from U+0080 up, looked up as\n"
              "// Codes[Page[c >> 8] * 256 + (c & 0xFF)]: 0 where the encoding cannot hold\n"
              "// it, else the bytes as one big-endian number (EUC-JP: a three-byte JIS X\n"
              "// 0212 character as its row and cell without their high bits).\n\n")
    ENCODE_OUT.write_text(header + "\n".join(parts))


def main():
    encode_tables()
    parts = []
    for encoding, name in (("cp932", "Cp932"), ("shift_jis", "ShiftJis")):
        singles, pairs = read_vectors(encoding)[b""]
        codes = single_codes(encoding, singles, 0)
        assert codes[:128] == list(range(128))
        # A byte that is a character alone never starts a two-byte one.
        assert all(codes[x] == NOT_ALONE for x, _ in pairs)
        parts.append(array(f"k{name}Single", codes) + pair_struct(f"k{name}Pair", pair_table(pairs)))

    euc = read_vectors("euc-jp")
    singles, pairs = euc[b""]
    codes = single_codes("euc-jp", singles, 0)
    assert codes[:128] == list(range(128)) and all(c == NOT_ALONE for c in codes[128:])
    assert not euc[b"\x8f"][1].keys() - {(x, y) for x in range(0xA1, 0xFF) for y in range(0xA1, 0xFF)}
    assert all(single_codes("euc-jp", euc[b"\x8f"][0], 0)[b] == NOT_ALONE for b in range(256))
    assert (0x8F, 0xA1) not in pairs
    parts.append(pair_struct("kEucJpPair", pair_table(pairs)) +
                 pair_struct("kEucJpJisX0212", pair_table(euc[b"\x8f"][1])))

    iso = read_vectors("iso-2022-jp")
    ascii_codes = single_codes("iso-2022-jp", iso[b""][0], 0)
    roman_codes = single_codes("iso-2022-jp", iso[b"\x1b(J"][0], 3)
    two_byte_codes = single_codes("iso-2022-jp", iso[b"\x1b$B"][0], 3)
    assert ascii_codes == [c if c != 0x1B else NOT_ALONE for c in range(128)] + [NOT_ALONE] * 128
    assert two_byte_codes == [c if c < 0x20 and c != 0x1B else NOT_ALONE for c in range(256)]
    assert single_codes("iso-2022-jp", iso[b"\x1b$@"][0], 3) == two_byte_codes
    assert iso[b"\x1b$@"][1] == iso[b"\x1b$B"][1]
    assert not iso[b""][1] and not iso[b"\x1b(J"][1]
    parts.append(array("kIso2022JpRomanSingle", roman_codes) +
                 pair_struct("kIso2022JpJisX0208", pair_table(iso[b"\x1b$B"][1])))

    header = ("// Generated by app/text/make_decode_tables.py from the reference vectors in\n"
              "// tests/text/data (Python's strict codecs); do not edit.\n"
              "// Single: the code point of each byte alone, 0xFFFF where the byte is no\n"
              "// character by itself. Pair: code points of two-byte characters by\n"
              "// (lead - lead_min) * width + (trail - trail_min), 0 where there is none.\n\n")
    OUT.write_text(header + "\n".join(parts))


if __name__ == "__main__":
    main()
