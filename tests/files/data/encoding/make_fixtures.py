#!/usr/bin/env python3
"""Writes the Japanese fixtures of the encoding_utils tests (run once, commit).

The EUC-JP file is chosen so that its bytes also decode as cp932 without
error, as most EUC-JP text does: the case where trying cp932 first would
load garbage.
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
