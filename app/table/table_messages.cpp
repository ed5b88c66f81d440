/*
 * Builds the Japanese failure texts by joining fixed wording with the caller's values; it checks
 * no value and keeps no state, so calls may come in any order. Some functions give a whole
 * message, while others, such as stream_label, record_label and cell_text_label, give a piece that
 * the caller passes on as the `what`, `record` or `cell` text of another. Wrappers such as in_part
 * and workbook_not_written put a finished reason into a wider sentence. Many functions take
 * neighbouring integers of the same type, so swapped arguments compile and give a wrong sentence.
 */
#include "table/table_messages.h"

#include <cstdio>

#include "common/thousands.h"

namespace sorvane::table_messages {
namespace {

// Plain decimal digits without grouping, used for offsets, sector numbers, byte sizes and codes;
// row, line and cell counts go through with_thousands instead. Smaller unsigned arguments widen to
// 64 bits without loss.
std::string number(std::uint64_t n) { return std::to_string(n); }

// A value from the file, cut short so a long one does not swamp the message.
std::string shown(std::string_view value) { return std::string(value.substr(0, 40)) + (value.size() > 40 ? "…" : ""); }

}  // namespace

std::string empty_table() { return "読み込んだファイルは空でした。"; }

// A notice rather than a failure: the cells were read as blanks, and the text tells the user how
// to get their values. `cells` counts the formulas without a stored result, not all formulas.
std::string formulas_without_result(std::uint64_t cells) {
  return "計算結果が保存されていない数式が " + with_thousands(cells) +
         " セルあり、空欄として読みました。Excel で開いて保存し直すと計算結果が保存され、値として読めます。";
}

// --- CSV ---

std::string unclosed_quote(std::size_t line) {
  // The wording places the start of the quoted field on this line, so `line` has to be where the
  // quote opens, not where the input ran out.
  return with_thousands(line) + " 行目の引用符（\"）で始まる項目が閉じられていません。";
}

std::string no_columns() { return "列が見つかりません（データのないファイルです）"; }

std::string too_many_fields(std::size_t line, std::size_t labels, std::size_t fields) {
  return with_thousands(line) + " 行目の項目が見出しより多くなっています（見出し " + with_thousands(labels) +
         " 項目、この行 " + with_thousands(fields) + " 項目）。";
}

// `columns` is the header's width and `line` the last line reached. The text blames rows shorter
// than the header, since a small file with a wide header can still make a huge table.
std::string table_too_large(std::size_t columns, std::size_t line) {
  return "見出し（" + with_thousands(columns) + " 列）より項目の少ない行が多く、" + with_thousands(line) +
         " 行目までで表がファイルの大きさに比べて大きくなりすぎたため、読み込みを止めました。";
}

// Names only the limit, not the file's own row count, so reading can stop as soon as the limit is
// passed. too_many_rows is the counterpart for writing and gives both numbers.
std::string too_many_rows_to_read(std::uint64_t max_rows) {
  return "行数が多すぎるため読み込めません（読み込める行数は " + with_thousands(max_rows) + " 行までです）。";
}

// --- Workbook: recognising the file ---

std::string workbook_reader_missing(const std::string& component) {
  return "このビルドには " + component + " が含まれていません";
}

std::string empty_workbook_file() { return "ファイルが空です"; }

std::string not_a_workbook() {
  return "Excelのブックではありません（.xlsx・.xlsm のZIP形式でも、.xls の形式でもありません）";
}

std::string encrypted_workbook() {
  return "パスワードで保護されたブックは読み込めません。Excelで保護を解除して保存し直してください";
}

// --- Workbook: the ZIP package of .xlsx / .xlsm ---

std::string zip_not_readable(const std::string& detail) {
  return "ZIP形式のブックとして読めません。ファイルが壊れているか途中で切れています（" + detail + "）";
}

std::string zip_damaged(const std::string& detail) { return "ZIPアーカイブが壊れています（" + detail + "）"; }

std::string zip_not_openable(const std::string& detail) { return "ZIPアーカイブを開けません（" + detail + "）"; }

std::string part_encrypted(const std::string& part, const std::string& detail) {
  return "ブックの部品 " + part + " が暗号化されていて読めません（" + detail + "）";
}

// For a caller with no library text to add; passing an empty detail to the other overload would
// leave empty brackets in the message.
std::string part_encrypted(const std::string& part) { return "ブックの部品 " + part + " が暗号化されていて読めません"; }

std::string part_not_inflatable(const std::string& part, const std::string& detail) {
  return "ブックの部品 " + part + " を展開できません。ファイルが壊れています（" + detail + "）";
}

std::string part_missing(const std::string& part) { return "ブックの部品 " + part + " がありません"; }

// The text says there are exactly two copies of the part and that neither can be chosen, so it
// fits only a reader that refuses the file instead of taking one of them.
std::string part_repeated(const std::string& part) {
  return "ZIPアーカイブが壊れています（ブックの部品 " + part +
         " が 2 つあり、どちらが正しいか決められません）。Excel または LibreOffice で開いて保存し直してください";
}

// `declared_bytes` is the unpacked size, set against the size of the file.
// part_longer_than_recorded covers the other case, where the data runs past the size recorded for
// it.
std::string part_too_large(const std::string& part, std::uint64_t declared_bytes) {
  return "ブックの部品 " + part + " の展開後のサイズ（" + number(declared_bytes) +
         " バイト）がファイルの大きさに比べて大きすぎます";
}

std::string part_longer_than_recorded(const std::string& part) {
  return "ブックの部品 " + part + " が記録された大きさを超えています。ファイルが壊れています";
}

std::string workbook_part_missing(const std::string& part) {
  return "ブックの本体（" + part + "）がありません。Excelのブックではないか、壊れています";
}

std::string no_worksheet() { return "ブックにワークシートがありません"; }

std::string sheet_part_missing(const std::string& part) {
  return "最初のワークシートの部品 " + part + " がありません。ファイルが壊れています";
}

std::string shared_strings_part_missing(const std::string& part) {
  return "共有文字列の部品 " + part + " がありません。ファイルが壊れています";
}

// --- Workbook: the XML of the parts ---

std::string xml_too_deep(std::size_t max_depth) {
  return "要素の入れ子が深すぎます（" + number(max_depth) + " 段まで）";
}

std::string xml_doctype() { return "文書型宣言（DOCTYPE）を含むため読み込みません"; }

// Adds the part's name to a failure that lacks one, such as xml_too_deep or xml_doctype.
// xml_damaged already starts with its part, so wrapping it here would name the part twice.
std::string in_part(const std::string& part, const std::string& failure) { return part + ": " + failure; }

std::string xml_damaged(const std::string& part, std::uint64_t line, const std::string& parser_error) {
  return part + " のXMLが壊れています（" + with_thousands(line) + " 行目: " + parser_error + "）";
}

// --- Workbook: the sheet of an .xlsx ---

std::string bad_row_number(std::string_view value) { return "行番号が不正です: " + shown(value); }

// The value goes through shown: up to 40 bytes appear whole, while a 50-byte value appears as its
// first 40 bytes and an ellipsis.
std::string bad_cell_reference(std::string_view value) { return "セル参照が不正です: " + shown(value); }

std::string too_many_cells_in_row(std::uint64_t row) { return "行 " + with_thousands(row) + " のセルが多すぎます"; }

// Only the value is shortened; `cell` is printed in full, so it should be a short reference such
// as B3.
std::string bad_number(const std::string& cell, std::string_view value) {
  return "セル " + cell + " の数値が不正です: " + shown(value);
}

std::string bad_shared_string_index(const std::string& cell, std::string_view value) {
  return "セル " + cell + " の共有文字列の番号が不正です: " + shown(value);
}

std::string bad_boolean(const std::string& cell, std::string_view value) {
  return "セル " + cell + " の真偽値が不正です: " + shown(value);
}

std::string bad_date(const std::string& cell, std::string_view value) {
  return "セル " + cell + " の日付が不正です: " + shown(value);
}

// The .xlsx form, with the position as numbers. The overload that takes a record label serves
// .xls, where the label carries the record's name and offset.
std::string cell_outside_sheet(std::uint64_t row, std::uint64_t column) {
  return "セルの位置がワークシートの範囲外です（行 " + with_thousands(row) + "、列 " + number(column) + "）";
}

// The first argument is the offending cell and the second the one read before it: A1 and B1 give a
// text saying that A1 comes after B1.
std::string cells_out_of_order(const std::string& cell, const std::string& previous) {
  return "セルの並びが不正です（" + cell + " が " + previous + " の後にあります）";
}

// The brackets show the rows and columns of the used range beside the cells really present: 1000
// rows by 50 columns with 3 cells spans 50000 positions for 3 values.
std::string sheet_range_too_large(std::uint64_t rows, std::uint64_t columns, std::uint64_t cells) {
  return "ワークシートの使用範囲がセルの数に比べて大きすぎます（" + with_thousands(rows) + " 行 × " +
         with_thousands(columns) + " 列に " + with_thousands(cells) + " セル）";
}

// --- Workbook: the compound file of .xls ---

const char kCompoundHeader[] = "複合ファイルのヘッダー";
// A const array at namespace scope is local to its file by default; the extern declarations in the
// header give these names external linkage, so that include must stay. They are passed as `what`
// to the messages below.
const char kFat[] = "FAT";
const char kDifat[] = "DIFAT";
const char kDirectory[] = "ディレクトリ";
const char kMiniStream[] = "ミニストリーム";
const char kMiniFat[] = "ミニFAT";

std::string stream_label(const std::string& ascii_name) { return "ストリーム " + ascii_name; }

std::string file_truncated(const std::string& what) {
  return "ファイルが途中で切れています（" + what + " の途中でファイルが終わっています）";
}

std::string not_a_compound_file() { return "旧形式（.xls）のブックではありません"; }

// The sector size is printed as a power of two, so `sector_shift` is the exponent and not a byte
// count: 9 reads as 2^9, which is 512 bytes.
std::string bad_compound_header(unsigned version, unsigned sector_shift) {
  return "複合ファイルのヘッダーが不正です（版 " + number(version) + "、セクタの大きさ 2^" + number(sector_shift) +
         "）";
}

std::string bad_mini_sector_size(unsigned mini_sector_shift) {
  return "複合ファイルのヘッダーが不正です（ミニセクタの大きさ 2^" + number(mini_sector_shift) + "）";
}

std::string sector_outside_file(std::uint64_t sector, std::uint64_t sectors) {
  return "セクタ番号 " + number(sector) + " がファイルの範囲外です（ファイルのセクタは " + number(sectors) + " 個）";
}

std::string fat_size_mismatch(std::uint64_t fat_sectors) {
  return "FAT のセクタ数（" + number(fat_sectors) + "）がファイルの大きさに合いません";
}

std::string difat_loop(std::uint64_t sector) {
  return "DIFAT のセクタの連鎖が循環しています（セクタ " + number(sector) + "）";
}

std::string difat_truncated() { return "DIFAT が途中で切れています（FAT のセクタが足りません）"; }

std::string chain_broken(const std::string& what) { return what + " のセクタの連鎖が途中で途切れています"; }

// Like sector_outside_file, but says whose chain led to the bad sector instead of how many sectors
// the file has.
std::string chain_sector_outside_file(const std::string& what, std::uint64_t sector) {
  return what + " のセクタ番号 " + number(sector) + " がファイルの範囲外です";
}

std::string chain_loop(const std::string& what, std::uint64_t sector) {
  return what + " のセクタの連鎖が循環しています（セクタ " + number(sector) + "）";
}

std::string larger_than_file(const std::string& what, std::uint64_t size, std::uint64_t file_size) {
  return what + " の大きさ（" + number(size) + " バイト）がファイルの大きさ（" + number(file_size) +
         " バイト）を超えています";
}

std::string no_root_entry() { return "複合ファイルのディレクトリにルートの項目がありません"; }

std::string entry_number_outside(std::uint64_t entry) {
  return "複合ファイルのディレクトリ項目の番号 " + number(entry) + " が範囲外です";
}

std::string entry_loop(std::uint64_t entry) {
  return "複合ファイルのディレクトリ項目が循環しています（項目 " + number(entry) + "）";
}

std::string bad_entry_name_length(std::uint64_t entry, std::uint64_t name_bytes) {
  return "ディレクトリ項目 " + number(entry) + " の名前の長さ（" + number(name_bytes) + " バイト）が不正です";
}

std::string larger_than_mini_stream(const std::string& what, std::uint64_t size) {
  return what + " の大きさ（" + number(size) + " バイト）がミニストリームの大きさを超えています";
}

// An empty reason drops the brackets altogether. Otherwise the reason, for instance why a damaged
// entry was passed over, follows the main sentence inside them.
std::string no_workbook_stream(const std::string& skipped_reason) {
  return "ファイルにブックのデータ（Workbook ストリーム）がありません" +
         (skipped_reason.empty() ? std::string() : "（" + skipped_reason + "）");
}

// --- Workbook: the BIFF records of .xls ---

const char kSharedStringTable[] = "共有文字列の表（SST）";
const char kSheetName[] = "シート名";

// Names a record by its byte position, so that equal records can be told apart. The result is the
// `record` argument of record_past_end, record_too_short and format_label; format_label's result
// can in turn be a `what`.
std::string record_label(const std::string& record_name, std::uint64_t offset) {
  return "レコード " + record_name + "（位置 " + number(offset) + "）";
}

std::string format_label(const std::string& record) { return record + " の書式"; }

std::string cell_text_label(const std::string& cell) { return "セル " + cell + " の文字列"; }

// For a record known only by its position. record_past_end is for one whose name and length were
// read but whose data runs beyond the end.
std::string records_truncated_at(std::uint64_t offset) {
  return "ブックのデータが途中で切れています（位置 " + number(offset) + " のレコード）";
}

std::string record_past_end(const std::string& record, std::uint64_t length) {
  return "ブックのデータが途中で切れています（" + record + " の長さ " + number(length) +
         " バイトがデータの終わりを超えています）";
}

std::string record_too_short(const std::string& record, std::uint64_t size, std::uint64_t needed) {
  return record + " が短すぎます（" + number(size) + " バイト、必要なのは " + number(needed) + " バイト）";
}

std::string workbook_stream_empty() { return "ブックのデータが空です"; }

// For an old workbook whose exact version is not named; old_excel_version names it.
std::string biff4_or_older() {
  return "Excel 4.0 以前の古い形式のブックは読めません。Excel または LibreOffice で開き、.xlsx "
         "形式で保存し直してから開いてください";
}

// Pass only 2, 3 or 4: every value except 2 and 3 is called Excel 4.0. For 3 the text names Excel
// 3.0 and BIFF3. The std::string around `excel` is needed because a pointer and a literal cannot
// be added.
std::string old_excel_version(unsigned biff_version) {
  const char* excel = biff_version == 2 ? "Excel 2.x" : biff_version == 3 ? "Excel 3.0" : "Excel 4.0";
  return std::string(excel) + " の古い形式（BIFF" + std::to_string(biff_version) +
         "）のブックです。この形式は読めません。Excel または LibreOffice で開き、.xlsx "
         "形式で保存し直してから開いてください";
}

std::string no_workbook_bof() { return "ブックのデータの先頭にブックの始まり（BOF）がありません"; }

// Prints at least four upper-case hex digits, padded with zeros: 1536 becomes 0x0600. snprintf is
// bounded by the buffer, which has room for seven digits and the terminator.
std::string unsupported_biff_version(unsigned version) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", version);
  return std::string("対応していない BIFF の版のブックです（0x") + hex + "）";
}

std::string globals_not_first() { return "ブックのデータの先頭がブック全体の情報ではありません"; }

// No space is put before the particle, unlike chain_broken, so `what` should end in Japanese
// words, as kSheetName or the result of cell_text_label does.
std::string truncated(const std::string& what) { return what + "が途中で切れています"; }

std::string characters_truncated(const std::string& what) { return what + "の文字が途中で切れています"; }

std::string code_page_unsupported(unsigned code_page) {
  return "ブックの文字コード（コードページ " + number(code_page) + "）には対応していません";
}

std::string code_page_undecodable(unsigned code_page, const std::string& decode_failure) {
  return "ブックの文字コード（コードページ " + number(code_page) + "）で読めない文字列があります: " + decode_failure;
}

// Reports a sheet position that would make the reader go over the same record again and again;
// `record` is the label of that record.
std::string sheet_position_loops(const std::string& record) {
  return "シートの位置が不正です（" + record + " を何度も読むことになります）";
}

std::string shared_string_index_outside(const std::string& cell, std::uint64_t index) {
  return "セル " + cell + " の共有文字列の番号（" + number(index) + "）が範囲外です";
}

std::string cell_outside_sheet(const std::string& record) {
  return "セルの位置がワークシートの範囲外です（" + record + "）";
}

std::string bad_error_value(const std::string& cell, unsigned value) {
  return "セル " + cell + " のエラー値（" + number(value) + "）が不正です";
}

std::string text_past_record(const std::string& what, std::uint64_t length) {
  return what + "（" + number(length) + " バイト）がレコードの終わりを超えています";
}

std::string text_too_long(const std::string& what) { return what + "が長すぎます"; }

// `count` includes `first_cell`: with 3, B2 and type 3 the text speaks of 3 cells such as B2, with
// the type as 0x0003. It also says that reading stopped so that no value is lost, which holds only
// if the caller returns no table after it.
std::string unread_cell_records(std::uint64_t count, const std::string& first_cell, unsigned record_type) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", record_type);
  return "セル " + first_cell + " など " + with_thousands(count) + " 個のセルが、読めない種類のレコード（0x" + hex +
         "）で書かれています。値を落とさないよう読み込みを止めました。Excel または LibreOffice で開き、.xlsx "
         "形式で保存し直してから開いてください";
}

std::string no_sheet_bof(std::uint64_t offset) {
  return "シートの位置（" + number(offset) + "）にシートの始まり（BOF）がありません";
}

// --- Workbook: writing .xlsx ---

std::string too_many_rows(std::uint64_t max_rows, std::uint64_t rows) {
  return "行数がExcelのワークシートの上限を超えています（見出しの行を含めて " + with_thousands(max_rows) +
         " 行まで、この表は " + with_thousands(rows) + " 行）";
}

std::string too_many_columns(std::uint64_t max_columns, std::uint64_t columns) {
  return "列数がExcelのワークシートの上限を超えています（" + with_thousands(max_columns) + " 列まで、この表は " +
         with_thousands(columns) + " 列）";
}

// `row` is printed as given, so the caller decides whether the header counts; the column appears
// by its label and not by its letter.
std::string cell_too_long(std::uint64_t max_chars, const std::string& column_label, std::uint64_t row) {
  return "セルの文字数がExcelの上限（" + with_thousands(max_chars) + " 文字）を超えています: 列「" + column_label +
         "」の " + with_thousands(row) + " 行目";
}

std::string temporary_file_failed(const std::string& reason) {
  return "作業用の一時ファイルを作れませんでした: " + reason;
}

// The reason ends up inside brackets, so it should be a phrase without a closing full stop.
// content_type_missing and zip_not_written both go through here, which keeps their opening words
// the same.
std::string workbook_not_written(const std::string& reason) {
  return "ワークブックを書き出せませんでした（" + reason + "）";
}

std::string content_type_missing() { return workbook_not_written("内容の種類が見つかりません"); }

// --- Workbook: why a filtered copy of an .xlsx keeps only the values ---

std::string copy_external_links() { return "ほかのブックへのリンクがあります"; }

// Covers any element type the copier does not know: it might refer to rows, and removing rows
// could then leave it pointing at the wrong ones.
std::string copy_unknown_part(const std::string& type) {
  return "行を参照しているかもしれない未対応の要素があります: " + type;
}

std::string copy_embedded_objects() { return "埋め込みオブジェクトまたはフォームコントロールがあります"; }

std::string copy_pivot_table() { return "シートにピボットテーブルがあります"; }

std::string copy_multi_sheet_reference() { return "複数のシートにまたがる参照があります"; }

std::string copy_data_table() { return "データテーブル（What-If 分析）の数式があります"; }

std::string copy_shared_formula_missing() { return "共有数式の元の式が見つかりません"; }

// Rows are matched with those of the earlier reading, so a different order would mean keeping or
// dropping the wrong ones.
std::string copy_rows_not_in_order() { return "行の並びが読み込んだときと違います"; }

std::string copy_sheet_unreadable(const std::string& detail) { return "シートを読み直せませんでした: " + detail; }

std::string zip_not_written(const std::string& detail) { return workbook_not_written(detail); }

// --- Workbook: the libraries' failures in Japanese words ---

std::string library_trouble(LibraryTrouble trouble) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // new LibraryTrouble without a text.
  switch (trouble) {
    case LibraryTrouble::OutOfMemory: return "メモリが足りません";
    case LibraryTrouble::DamagedData: return "データが壊れています";
    case LibraryTrouble::Truncated: return "データが途中で切れています";
    case LibraryTrouble::NotZip: return "ZIP形式ではありません";
    case LibraryTrouble::UnsupportedCompression: return "対応していない圧縮方式です";
    case LibraryTrouble::Encrypted: return "暗号化されています";
    case LibraryTrouble::Cancelled: return "キャンセルされました";
    case LibraryTrouble::XmlSyntax: return "XMLの書き方に誤りがあります";
    case LibraryTrouble::XmlTagMismatch: return "開始タグと終了タグが対応していません";
    case LibraryTrouble::XmlDuplicateAttribute: return "同じ属性が 2 回あります";
    case LibraryTrouble::XmlJunkAfterEnd: return "文書の終わりの後に余分なデータがあります";
    case LibraryTrouble::XmlUndefinedEntity: return "定義されていない実体参照があります";
    case LibraryTrouble::XmlBadCharacter: return "XMLで使えない文字があります";
    case LibraryTrouble::XmlBadEncoding: return "文字コードの指定が正しくありません";
    case LibraryTrouble::XmlUnboundPrefix: return "宣言されていない名前空間の接頭辞があります";
    case LibraryTrouble::XmlEntityExpansion: return "実体参照の展開が大きすぎます";
    case LibraryTrouble::TooManyParts: return "Excelの形式の上限を超えています";
    case LibraryTrouble::WriteFailed: return "ファイルに書き込めませんでした";
    case LibraryTrouble::TemporaryFileFailed: return "作業用の一時ファイルを作れませんでした";
  }
  // Reached only by a value that no case handles; the caller then gets an empty string, which
  // would leave empty brackets in a message such as zip_damaged.
  return {};
}

}  // namespace sorvane::table_messages
