#pragma once
// The Japanese texts of the table layer's failures (CSV reading, workbook
// reading and writing), gathered so their wording reads in one place. Each
// returns the complete message, or the named piece of one (a `what` that
// other messages embed). The readers only decide when to fail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::table_messages {

// A table with no rows, as both the window and the command line report it.
std::string empty_table();
// A workbook whose formulas hold no results (written by a tool that does not
// calculate), as both the window and the command line tell it, with what to do.
std::string formulas_without_result(std::uint64_t cells);

// --- CSV ---
std::string unclosed_quote(std::size_t line);
std::string no_columns();
std::string too_many_fields(std::size_t line, std::size_t labels, std::size_t fields);
std::string table_too_large(std::size_t columns, std::size_t line);
std::string too_many_rows_to_read(std::uint64_t max_rows);

// --- Workbook: recognising the file ---
std::string workbook_reader_missing(const std::string& component);
std::string empty_workbook_file();
std::string not_a_workbook();
std::string encrypted_workbook();

// --- Workbook: the ZIP package of .xlsx / .xlsm ---
std::string zip_not_readable(const std::string& detail);
std::string zip_damaged(const std::string& detail);
std::string zip_not_openable(const std::string& detail);
std::string part_encrypted(const std::string& part, const std::string& detail);
std::string part_encrypted(const std::string& part);
std::string part_not_inflatable(const std::string& part, const std::string& detail);
std::string part_missing(const std::string& part);
std::string part_repeated(const std::string& part);
std::string part_too_large(const std::string& part, std::uint64_t declared_bytes);
std::string part_longer_than_recorded(const std::string& part);
std::string workbook_part_missing(const std::string& part);
std::string no_worksheet();
std::string sheet_part_missing(const std::string& part);
std::string shared_strings_part_missing(const std::string& part);

// --- Workbook: the XML of the parts ---
std::string xml_too_deep(std::size_t max_depth);
std::string xml_doctype();
std::string in_part(const std::string& part, const std::string& failure);
std::string xml_damaged(const std::string& part, std::uint64_t line, const std::string& parser_error);

// --- Workbook: the sheet of an .xlsx ---
std::string bad_row_number(std::string_view value);
std::string bad_cell_reference(std::string_view value);
std::string too_many_cells_in_row(std::uint64_t row);
std::string bad_number(const std::string& cell, std::string_view value);
std::string bad_shared_string_index(const std::string& cell, std::string_view value);
std::string bad_boolean(const std::string& cell, std::string_view value);
std::string bad_date(const std::string& cell, std::string_view value);
std::string cell_outside_sheet(std::uint64_t row, std::uint64_t column);
std::string cells_out_of_order(const std::string& cell, const std::string& previous);
std::string sheet_range_too_large(std::uint64_t rows, std::uint64_t columns, std::uint64_t cells);

// --- Workbook: the compound file of .xls ---
// The pieces of the compound file that the messages below name.
extern const char kCompoundHeader[];
extern const char kFat[];
extern const char kDifat[];
extern const char kDirectory[];
extern const char kMiniStream[];
extern const char kMiniFat[];
std::string stream_label(const std::string& ascii_name);
std::string file_truncated(const std::string& what);
std::string not_a_compound_file();
std::string bad_compound_header(unsigned version, unsigned sector_shift);
std::string bad_mini_sector_size(unsigned mini_sector_shift);
std::string sector_outside_file(std::uint64_t sector, std::uint64_t sectors);
std::string fat_size_mismatch(std::uint64_t fat_sectors);
std::string difat_loop(std::uint64_t sector);
std::string difat_truncated();
std::string chain_broken(const std::string& what);
std::string chain_sector_outside_file(const std::string& what, std::uint64_t sector);
std::string chain_loop(const std::string& what, std::uint64_t sector);
std::string larger_than_file(const std::string& what, std::uint64_t size, std::uint64_t file_size);
std::string no_root_entry();
std::string entry_number_outside(std::uint64_t entry);
std::string entry_loop(std::uint64_t entry);
std::string bad_entry_name_length(std::uint64_t entry, std::uint64_t name_bytes);
std::string larger_than_mini_stream(const std::string& what, std::uint64_t size);
std::string no_workbook_stream(const std::string& skipped_reason);

// --- Workbook: the BIFF records of .xls ---
extern const char kSharedStringTable[];
extern const char kSheetName[];
std::string record_label(const std::string& record_name, std::uint64_t offset);
std::string format_label(const std::string& record);
std::string cell_text_label(const std::string& cell);
std::string records_truncated_at(std::uint64_t offset);
std::string record_past_end(const std::string& record, std::uint64_t length);
std::string record_too_short(const std::string& record, std::uint64_t size, std::uint64_t needed);
std::string workbook_stream_empty();
std::string biff4_or_older();
// A BIFF2–4 stream outside a compound file: Excel 2.x to 4.0. version: 2, 3 or 4.
std::string old_excel_version(unsigned biff_version);
std::string no_workbook_bof();
std::string unsupported_biff_version(unsigned version);
std::string globals_not_first();
std::string truncated(const std::string& what);
std::string characters_truncated(const std::string& what);
std::string code_page_unsupported(unsigned code_page);
std::string code_page_undecodable(unsigned code_page, const std::string& decode_failure);
std::string sheet_position_loops(const std::string& record);
std::string shared_string_index_outside(const std::string& cell, std::uint64_t index);
std::string cell_outside_sheet(const std::string& record);
std::string bad_error_value(const std::string& cell, unsigned value);
std::string text_past_record(const std::string& what, std::uint64_t length);
std::string text_too_long(const std::string& what);
std::string no_sheet_bof(std::uint64_t offset);
// Cell records of a kind the reader does not read (BIFF2 cells in a later
// workbook): how many, the first one's cell and record type.
std::string unread_cell_records(std::uint64_t count, const std::string& first_cell, unsigned record_type);

// --- Workbook: writing .xlsx ---
std::string too_many_rows(std::uint64_t max_rows, std::uint64_t rows);
std::string too_many_columns(std::uint64_t max_columns, std::uint64_t columns);
std::string cell_too_long(std::uint64_t max_chars, const std::string& column_label, std::uint64_t row);
std::string temporary_file_failed(const std::string& reason);
std::string workbook_not_written(const std::string& reason);
std::string content_type_missing();

// --- Workbook: why a filtered copy of an .xlsx keeps only the values ---
std::string copy_external_links();
std::string copy_unknown_part(const std::string& type);
std::string copy_embedded_objects();
std::string copy_pivot_table();
std::string copy_multi_sheet_reference();
std::string copy_data_table();
std::string copy_shared_formula_missing();
std::string copy_rows_not_in_order();
std::string copy_sheet_unreadable(const std::string& detail);
std::string zip_not_written(const std::string& detail);

// --- Workbook: the libraries' failures in Japanese words ---
// What went wrong inside libzip, expat or libxlsxwriter, by kind; a code
// of no kind keeps the library's own text.
enum class LibraryTrouble {
  OutOfMemory,
  DamagedData,  // CRC, inflate, an archive that contradicts itself
  Truncated,    // ends before it should
  NotZip,
  UnsupportedCompression,
  Encrypted,
  Cancelled,
  XmlSyntax,
  XmlTagMismatch,
  XmlDuplicateAttribute,
  XmlJunkAfterEnd,
  XmlUndefinedEntity,
  XmlBadCharacter,
  XmlBadEncoding,
  XmlUnboundPrefix,
  XmlEntityExpansion,
  TooManyParts,  // libxlsxwriter: a limit of the format
  WriteFailed,   // libxlsxwriter: the file could not be written
  TemporaryFileFailed,
};
std::string library_trouble(LibraryTrouble trouble);

}  // namespace sorvane::table_messages
