#!/usr/bin/env python3
"""Writes app/text/decode_tables.inc, the tables of the Japanese decoders.

The tables come from the reference vectors in tests/text/data (written by
tests/text/make_vectors.py from Python's strict codecs), so the decoders
mean exactly what the vectors say, on every system. Run after the vectors
change and commit the output:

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


def main():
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
