#include "table/workbook/sheet_rewrite.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/job_progress.h"
#include "table/table_messages.h"
#include "table/workbook/package_rewrite.h"
#include "table/workbook/xml_stream.h"
#include "table/workbook/xml_writer.h"

namespace sorvane::workbook {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 16;

bool parse_number(std::string_view s, std::uint32_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "C7" → row 6, column 2.
bool parse_cell(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
  std::size_t i = 0;
  std::uint32_t col = 0;
  for (; i < ref.size() && i < 3; ++i) {
    const char c = ref[i];
    const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (u < 'A' || u > 'Z') break;
    col = col * 26 + static_cast<std::uint32_t>(u - 'A' + 1);
  }
  std::uint32_t r = 0;
  if (i == 0 || !parse_number(ref.substr(i), r) || r == 0) return false;
  row = r - 1;
  column = col - 1;
  return true;
}

void write_cell_name(std::uint32_t row, std::uint32_t column, std::string& out) {
  char letters[4];
  std::size_t n = 0;
  for (std::uint32_t v = column + 1; v > 0; v = (v - 1) / 26) letters[n++] = static_cast<char>('A' + (v - 1) % 26);
  while (n > 0) out += letters[--n];
  out += std::to_string(std::uint64_t{row} + 1);
}

// Attributes kept from a start tag, in storage reused from element to element.
class SavedAttributes {
 public:
  void save(const char** list) {
    count_ = 0;
    for (const char** a = list; *a; a += 2) {
      if (count_ == items_.size()) items_.emplace_back();
      items_[count_].first.assign(a[0]);
      items_[count_].second.assign(a[1]);
      ++count_;
    }
  }
  std::size_t size() const { return count_; }
  const std::pair<std::string, std::string>& operator[](std::size_t i) const { return items_[i]; }
  const std::string* find(std::string_view local) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (local_name(items_[i].first) == local) return &items_[i].second;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  std::size_t count_ = 0;
};

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names)
    if (name == n) return true;
  return false;
}

struct SharedFormula {
  std::string text;
  std::uint32_t row = 0;
  std::uint32_t column = 0;
};

class SheetRewriter : public XmlHandler {
 public:
  SheetRewriter(const SheetRewrite& how, const ByteSink& sink)
      : how_(how), rows_(*how.own_rows), sink_(sink), out_(&main_) {
    out_.declaration();
  }

  void finish() { flush(true); }

  void start(std::string_view name, const char** attributes) override {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return;
    }
    const std::string_view local = local_name(name);
    if (in_cell_) {
      cell_child(name, local, attributes);
      return;
    }
    if (in_sheet_data_) {
      if (local == "row") start_row(name, attributes);
      else if (local == "c") start_cell(attributes);
      else plain_start(name, attributes);
      return;
    }
    if (local == "sheetData") {
      in_sheet_data_ = true;
      plain_start(name, attributes);
      return;
    }
    outside_start(name, local, attributes);
  }

  void end(std::string_view name) override {
    if (skip_depth_ > 0) {
      --skip_depth_;
      return;
    }
    const std::string_view local = local_name(name);
    if (in_cell_) {
      if (local == "c" && cell_depth_ == 0) {
        finish_cell();
        return;
      }
      end_cell_child(name, local);
      return;
    }
    if (in_sheet_data_) {
      if (local == "sheetData") in_sheet_data_ = false;
      if (local == "row") {
        const bool removed = row_removed_;
        row_removed_ = false;
        if (removed) return;
        out_.end(name);
        after_row();
        return;
      }
      out_.end(name);
      return;
    }
    outside_end(name);
  }

  void text(std::string_view data) override {
    if (skip_depth_ > 0) return;
    if (capture_) {
      captured_->append(data);
      return;
    }
    if (in_sheet_data_ && row_removed_) return;
    out_.text(data);
  }

 private:
  // --- rows and cells ---

  void start_row(std::string_view name, const char** attributes) {
    std::uint32_t number = next_row_;
    if (const char* r = find_attribute(attributes, "r")) {
      std::uint32_t one_based = 0;
      if (!parse_number(r, one_based) || one_based == 0) throw CopyUnsupported(table_messages::bad_row_number(r));
      number = one_based - 1;
    }
    row_ = number;
    next_row_ = number + 1;
    next_column_ = 0;
    recalculated_.clear();
    const std::optional<std::uint32_t> moved = rows_.row(number);
    row_removed_ = !moved;
    if (row_removed_) return;
    out_.open(name);
    for (const char** a = attributes; *a; a += 2) {
      if (local_name(a[0]) == "r") out_.attribute(a[0], std::to_string(std::uint64_t{*moved} + 1));
      else out_.attribute(a[0], a[1]);
    }
  }

  void after_row() {
    ++rows_written_;
    if (how_.progress) how_.progress->step(rows_written_);
    flush(false);
  }

  void start_cell(const char** attributes) {
    in_cell_ = true;
    cell_depth_ = 0;
    cell_attributes_.save(attributes);
    has_formula_ = has_value_ = false;
    formula_.clear();
    value_.clear();
    body_.clear();
    cell_row_ = row_;
    cell_column_ = next_column_;
    if (const std::string* r = cell_attributes_.find("r")) {
      if (!parse_cell(*r, cell_row_, cell_column_)) throw CopyUnsupported(table_messages::bad_cell_reference(*r));
    }
    next_column_ = cell_column_ + 1;
    out_.retarget(&body_);
  }

  void cell_child(std::string_view name, std::string_view local, const char** attributes) {
    if (cell_depth_++ == 0) {
      if (local == "f") {
        has_formula_ = true;
        formula_attributes_.save(attributes);
        begin_capture(&formula_);
        return;
      }
      if (local == "v") {
        has_value_ = true;
        begin_capture(&value_);
        return;
      }
    }
    out_.open(name);
    out_.attributes(attributes);
  }

  void end_cell_child(std::string_view name, std::string_view local) {
    --cell_depth_;
    if (cell_depth_ == 0 && (local == "f" || local == "v")) {
      capture_ = false;
      return;
    }
    out_.end(name);
  }

  void begin_capture(std::string* target) {
    capture_ = true;
    captured_ = target;
  }

  void finish_cell() {
    in_cell_ = false;
    out_.retarget(&main_);
    std::string_view source = formula_;
    FormulaShift shift;
    const std::string* formula_type = has_formula_ ? formula_attributes_.find("t") : nullptr;
    const bool shared = formula_type && *formula_type == "shared";
    const bool array = formula_type && *formula_type == "array";
    if (formula_type && *formula_type == "dataTable") throw CopyUnsupported(table_messages::copy_data_table());
    if (shared) {
      const std::string* si = formula_attributes_.find("si");
      std::uint32_t index = 0;
      if (!si || !parse_number(*si, index)) throw CopyUnsupported(table_messages::copy_shared_formula_missing());
      if (formula_attributes_.find("ref")) shared_[index] = {formula_, cell_row_, cell_column_};
      const auto found = shared_.find(index);
      if (found == shared_.end()) throw CopyUnsupported(table_messages::copy_shared_formula_missing());
      source = found->second.text;
      shift.rows = std::int64_t{cell_row_} - found->second.row;
      shift.columns = std::int64_t{cell_column_} - found->second.column;
    }
    if (row_removed_) return;

    const std::string* type = cell_attributes_.find("t");
    bool keep_value = has_value_;
    bool keep_formula = has_formula_;
    moved_.clear();
    if (has_formula_) {
      const FormulaCell cell{cell_row_, cell_column_, &recalculated_};
      const MovedFormula result = move_formula(source, *how_.formulas, shift, how_.filtered ? &cell : nullptr, moved_);
      if (result.refers_to_dropped_sheet && has_value_) {
        keep_formula = false;  // the sheet it read is gone: the cell keeps its last value
      } else {
        keep_value = has_value_ && !array && (how_.filtered ? result.value_still_right : !result.refers_to_moved_sheet);
        if (!keep_value) recalculated_.push_back(cell_column_);
      }
    }
    // A formula's text result becomes an inline text once the formula goes.
    const bool text_result = !keep_formula && has_formula_ && type && *type == "str";

    out_.open(cell_name_);
    for (std::size_t i = 0; i < cell_attributes_.size(); ++i) {
      const auto& [n, v] = cell_attributes_[i];
      const std::string_view local = local_name(n);
      if (local == "r") {
        std::string moved_ref;
        write_cell_name(rows_.position(cell_row_), cell_column_, moved_ref);
        out_.attribute(n, moved_ref);
      } else if (local == "t" && has_formula_ && (text_result || (keep_formula && !keep_value))) {
        if (text_result) out_.attribute(n, "inlineStr");
      } else {
        out_.attribute(n, v);
      }
    }
    if (keep_formula) {
      out_.open(formula_name_);
      for (std::size_t i = 0; i < formula_attributes_.size(); ++i) {
        const auto& [n, v] = formula_attributes_[i];
        const std::string_view local = local_name(n);
        if (shared && (local == "t" || local == "ref" || local == "si")) continue;
        if (array && local == "ref") {
          std::string ref;
          if (!move_ranges(v, rows_, ref)) ref = v;
          out_.attribute(n, ref);
          continue;
        }
        out_.attribute(n, v);
      }
      out_.text(moved_);
      out_.end(formula_name_);
    }
    if (text_result) {
      out_.raw("<is><t xml:space=\"preserve\">");
      out_.text(value_);
      out_.raw("</t></is>");
    } else if (keep_value) {
      out_.open(value_name_);
      out_.text(value_);
      out_.end(value_name_);
    }
    if (!body_.empty()) out_.raw(body_);
    out_.end(cell_name_);
  }

  // --- everything outside the rows ---

  void plain_start(std::string_view name, const char** attributes) {
    if (in_sheet_data_ && row_removed_) {
      skip_depth_ = 1;
      return;
    }
    out_.open(name);
    out_.attributes(attributes);
  }

  void outside_start(std::string_view name, std::string_view local, const char** attributes) {
    if (rows_.removes_any() && one_of(local, {"oleObjects", "controls", "dataConsolidate", "scenarios", "cellWatches",
                                              "smartTags", "webPublishItems"}))
      throw CopyUnsupported(table_messages::copy_embedded_objects());
    if (local == "worksheet") {
      // The names the cells' elements use, prefix included.
      const std::string_view prefix = name.substr(0, name.size() - local.size());
      cell_name_ = std::string(prefix) + "c";
      formula_name_ = std::string(prefix) + "f";
      value_name_ = std::string(prefix) + "v";
    }
    if (one_of(local, {"mergeCells", "dataValidations", "rowBreaks"}) && counted_ == nullptr) {
      counted_attributes_.save(attributes);
      counted_body_.clear();
      counted_items_ = 0;
      counted_ = &counted_body_;
      out_.retarget(counted_);
      return;
    }
    if (counted_ && depth_in_counted_++ == 0) ++counted_items_;

    if (in_ext_ > 0) ++in_ext_;
    if (local == "extLst") in_ext_ = 1;
    if ((in_ext_ > 0 && (local == "f" || local == "sqref")) || one_of(local, {"formula", "formula1", "formula2"})) {
      out_.open(name);
      out_.attributes(attributes);
      captured_text_.clear();
      begin_capture(&captured_text_);
      capture_is_ranges_ = local == "sqref";
      return;
    }

    std::string moved;
    std::vector<std::pair<std::string_view, std::string>> replaced;
    for (const char** a = attributes; *a; a += 2) {
      const std::string_view attribute = local_name(a[0]);
      if (attribute == "sqref" || attribute == "ref") {
        moved.clear();
        if (!move_ranges(a[1], rows_, moved)) {
          if (local == "selection") {
            moved = "A1";
          } else {
            skip_current();
            return;
          }
        }
        if (local == "mergeCell" && moved.find(':') == std::string::npos) {
          skip_current();  // a merge of one cell is no merge
          return;
        }
        if (one_of(local, {"conditionalFormatting", "dataValidation"})) anchor_shift(a[1]);
        replaced.emplace_back(a[0], moved);
      } else if (attribute == "topLeftCell" || attribute == "activeCell") {
        replaced.emplace_back(a[0], move_cell_position(a[1], rows_));
      } else if (local == "brk" && attribute == "id") {
        std::uint32_t id = 0;
        if (parse_number(a[1], id) && id > 0) replaced.emplace_back(a[0], std::to_string(rows_.position(id)));
      }
    }
    out_.open(name);
    for (const char** a = attributes; *a; a += 2) {
      const std::string_view n = a[0];
      const auto found = std::find_if(replaced.begin(), replaced.end(), [&](const auto& r) { return r.first == n; });
      out_.attribute(n, found == replaced.end() ? std::string_view(a[1]) : std::string_view(found->second));
    }
  }

  // The formulas of a conditional format or a validation are written for
  // its first cell; when that row goes, they are rewritten for the new one.
  void anchor_shift(std::string_view list) {
    anchor_shift_ = 0;
    if (const std::optional<std::uint32_t> first = first_row(list))
      anchor_shift_ = std::int64_t{rows_.first_kept(*first)} - *first;
  }

  void skip_current() {
    skip_depth_ = 1;
    if (counted_ && depth_in_counted_ == 1) --counted_items_;
    if (counted_) --depth_in_counted_;
    if (in_ext_ > 0) --in_ext_;
  }

  void outside_end(std::string_view name) {
    if (capture_) {
      capture_ = false;
      if (capture_is_ranges_) {
        std::string moved;
        out_.text(move_ranges(captured_text_, rows_, moved) ? moved : captured_text_);
      } else {
        moved_.clear();
        move_formula(captured_text_, *how_.formulas, {in_ext_ > 0 ? 0 : anchor_shift_, 0}, nullptr, moved_);
        out_.text(moved_);
      }
    }
    if (in_ext_ > 0) --in_ext_;
    if (counted_ && depth_in_counted_ == 0) {
      counted_ = nullptr;
      out_.retarget(&main_);
      if (counted_items_ == 0) return;
      out_.open(name);
      for (std::size_t i = 0; i < counted_attributes_.size(); ++i) {
        const auto& [n, v] = counted_attributes_[i];
        const std::string_view attribute = local_name(n);
        out_.attribute(n, attribute == "count" || attribute == "manualBreakCount" ? std::to_string(counted_items_)
                                                                                  : std::string_view(v));
      }
      out_.raw(counted_body_);
      out_.end(name);
      return;
    }
    if (counted_) --depth_in_counted_;
    out_.end(name);
  }

  void flush(bool all) {
    if (main_.size() < kFlushBytes && !all) return;
    sink_(main_);
    main_.clear();
  }

  const SheetRewrite& how_;
  const RowMap& rows_;
  const ByteSink& sink_;
  std::string main_;
  XmlWriter out_;
  std::string cell_name_ = "c", formula_name_ = "f", value_name_ = "v";

  int skip_depth_ = 0;
  bool in_sheet_data_ = false;
  bool row_removed_ = false;
  std::uint32_t row_ = 0, next_row_ = 0, next_column_ = 0;
  std::uint64_t rows_written_ = 0;
  std::vector<std::uint32_t> recalculated_;  // columns of this row whose value was dropped

  bool in_cell_ = false;
  int cell_depth_ = 0;
  std::uint32_t cell_row_ = 0, cell_column_ = 0;
  SavedAttributes cell_attributes_, formula_attributes_;
  bool has_formula_ = false, has_value_ = false;
  std::string formula_, value_, body_, moved_;
  std::unordered_map<std::uint32_t, SharedFormula> shared_;

  bool capture_ = false;
  std::string* captured_ = nullptr;
  std::string captured_text_;
  bool capture_is_ranges_ = false;
  int in_ext_ = 0;
  std::int64_t anchor_shift_ = 0;

  std::string* counted_ = nullptr;
  std::string counted_body_;
  SavedAttributes counted_attributes_;
  std::size_t counted_items_ = 0;
  int depth_in_counted_ = 0;
};

}  // namespace

void rewrite_sheet(ZipArchive& archive, const std::string& part, const SheetRewrite& how, const ByteSink& out) {
  SheetRewriter rewriter(how, out);
  parse_xml_member_raw(archive, part, rewriter);
  rewriter.finish();
}

}  // namespace sorvane::workbook
