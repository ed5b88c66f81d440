#pragma once
// The launcher's texts, shared by its Qt build and its Windows build.

namespace sorvane::launcher {

inline constexpr char kErrorTitleText[] = "起動エラー";
inline constexpr char kMissingApplicationText[] =
    "アプリ本体が見つかりません。\n\n次の構成になっているか確認してください：\n";
inline constexpr char kStartFailedText[] = "起動に失敗しました。\n\n";

}  // namespace sorvane::launcher
