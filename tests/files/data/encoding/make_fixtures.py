#!/usr/bin/env python3
"""Writes the Japanese fixtures of the encoding_utils tests (run once, commit).

The EUC-JP file is chosen so that its bytes also decode as cp932 without
error, as most EUC-JP text does: the case where trying cp932 first would
load garbage.

The cp932 file is one as Windows writes it: ordinary text holding － and ～
(FULLWIDTH HYPHEN-MINUS, FULLWIDTH TILDE), which plain shift_jis decodes from
the same bytes as − and 〜 (other code points), and no NEC or IBM extension
characters, so both codecs read it without error.
"""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent

TEXT = """顧客ID,氏名,番地,電話,備考
1001,山田太郎,愛知県名古屋市中村区名駅,03-1234-5678,初回購入
1002,佐藤花子,大阪府大阪市北区梅田二丁目,06-9876-5432,
1003,田中健太,福岡県福岡市博多区博多駅前,011-111-2222,
1004,伊藤直子,京都府京都市下京区烏丸通,052-333-4444,法人
1005,渡辺翔,広島県広島市中区紙屋町,092-555-6666,要確認
1006,中村陽子,神奈川県横浜市西区みなとみらい,075-777-8888,
"""

euc = TEXT.encode("euc_jp")
assert euc.decode("cp932") != TEXT  # reads as cp932 without error, wrongly
(HERE / "addresses.euc-jp.csv").write_bytes(euc)
(HERE / "addresses.iso-2022-jp.csv").write_bytes(TEXT.encode("iso2022_jp"))

WINDOWS_TEXT = """店舗,住所,営業時間,価格帯
本店,東京都港区芝３丁目２３－１,10～20時,1000～3000円
駅前店,大阪府大阪市北区梅田１－２－３,9～21時,500～2000円
支店,愛知県名古屋市中区栄４－５,11～19時,－
"""

windows = WINDOWS_TEXT.encode("cp932")
assert b"\x81\x7c" in windows and b"\x81\x60" in windows  # － and ～ as cp932 writes them
assert windows.decode("shift_jis") != WINDOWS_TEXT  # decodes without error, to other characters
(HERE / "branches_windows.cp932.csv").write_bytes(windows)
