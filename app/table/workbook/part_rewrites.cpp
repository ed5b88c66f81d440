#include "table/workbook/part_rewrites.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/ascii.h"
#include "table/table_messages.h"
#include "table/workbook/package_rewrite.h"
#include "table/workbook/part_copy.h"
#include "table/workbook/xml_stream.h"
#include "table/workbook/xml_writer.h"

namespace sorvane::workbook {
namespace {

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool parse_number(std::string_view s, std::uint32_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t'))
    s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// --- workbook ---

class WorkbookCopy : public PartCopy {
 public:
  explicit WorkbookCopy(const WorkbookChanges& c) : c_(c) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    ++depth_;
    if (local == "workbook") prefix_ = std::string(name.substr(0, name.size() - local.size()));
    if (depth_ == 2 && !calc_written_ &&
        one_of(local, {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
                       "fileRecoveryPr", "webPublishObjects", "extLst"}))
      write_calc();
    if (local == "externalReferences") throw CopyUnsupported(table_messages::copy_external_links());
    if (local == "sheet" && !c_.keep_other_sheets) {
      const char* id = nullptr;
      for (const char** a = attributes; *a; a += 2)
        if (local_name(a[0]) == "id" && std::string_view(a[0]).find(':') != std::string_view::npos) id = a[1];
      if (!id || c_.filtered_relationship_id != id) return skip_element();
    }
    if (local == "pivotCaches" && !c_.keep_other_sheets) return skip_element();
    if (local == "workbookView" && !c_.keep_other_sheets)
      return write_start(name, attributes, {{"activeTab", ""}, {"firstSheet", ""}});
    if (local == "calcPr") {
      calc_written_ = true;
      return write_start(name, attributes, {{"fullCalcOnLoad", "1"}});
    }
    if (local == "definedName") {
      name_attributes_.clear();
      for (const char** a = attributes; *a; a += 2) name_attributes_.emplace_back(a[0], a[1]);
      begin_capture();
      return;
    }
    write_start(name, attributes);
  }

  void close(std::string_view name, std::string_view local) override {
    --depth_;
    if (local == "definedName") return write_name(name, end_capture());
    if (local == "workbook" && !calc_written_) write_calc();
    out_.end(name);
  }

 private:
  void skip_element() {
    --depth_;
    skip();
  }

  void write_calc() {
    calc_written_ = true;
    out_.open(prefix_ + "calcPr");
    out_.attribute("fullCalcOnLoad", "1");
    out_.end(prefix_ + "calcPr");
  }

  // A name of a dropped sheet goes; the filtered sheet's own names follow it
  // to its new place; the references of every name move.
  void write_name(std::string_view name, const std::string& formula) {
    std::string sheet_id;
    for (const auto& [n, v] : name_attributes_)
      if (local_name(n) == "localSheetId") sheet_id = v;
    if (!sheet_id.empty() && !c_.keep_other_sheets) {
      std::uint32_t index = 0;
      if (!parse_number(sheet_id, index) || index != c_.filtered_index) return;
      sheet_id = "0";
    }
    std::string moved;
    move_formula(formula, *c_.names, {}, nullptr, moved);
    out_.open(name);
    for (const auto& [n, v] : name_attributes_)
      out_.attribute(n, local_name(n) == "localSheetId" ? std::string_view(sheet_id) : std::string_view(v));
    out_.text(moved);
    out_.end(name);
  }

  const WorkbookChanges& c_;
  int depth_ = 0;
  bool calc_written_ = false;
  std::string prefix_;
  std::vector<std::pair<std::string, std::string>> name_attributes_;
};

class RelationshipsCopy : public PartCopy {
 public:
  explicit RelationshipsCopy(const std::set<std::string>& dropped) : dropped_(dropped) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (local == "Relationship") {
      const char* id = find_attribute(attributes, "Id");
      if (id && dropped_.count(id)) return skip();
    }
    write_start(name, attributes);
  }

 private:
  const std::set<std::string>& dropped_;
};

class ContentTypesCopy : public PartCopy {
 public:
  explicit ContentTypesCopy(const std::set<std::string>& gone) : gone_(gone) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (local == "Override") {
      if (const char* part = find_attribute(attributes, "PartName")) {
        std::string_view p = part;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        if (gone_.count(ascii_lower(p))) return skip();
      }
    }
    write_start(name, attributes);
  }

 private:
  const std::set<std::string>& gone_;
};

// --- parts that name the filtered sheet's rows ---

class TableCopy : public PartCopy {
 public:
  TableCopy(const RowMap& rows, const FormulaSheets& formulas) : rows_(rows), formulas_(formulas) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (one_of(local, {"calculatedColumnFormula", "totalsRowFormula"})) {
      write_start(name, attributes);
      begin_capture();
      return;
    }
    const char* ref = find_attribute(attributes, "ref");
    if (ref && one_of(local, {"table", "autoFilter", "sortState", "sortCondition"})) {
      return write_start(name, attributes, {{"ref", moved_range(ref)}});
    }
    write_start(name, attributes);
  }
  void close(std::string_view name, std::string_view local) override {
    if (one_of(local, {"calculatedColumnFormula", "totalsRowFormula"})) {
      std::string moved;
      move_formula(end_capture(), formulas_, {}, nullptr, moved);
      out_.text(moved);
    }
    out_.end(name);
  }

 private:
  // A table keeps its header and at least one row, as it does when its
  // rows are deleted in an office program.
  std::string moved_range(std::string_view ref) {
    std::string moved;
    const std::optional<std::uint32_t> first = first_row(ref);
    if (!move_ranges(ref, rows_, moved)) return std::string(ref);
    const std::optional<std::uint32_t> new_first = first_row(moved);
    const auto colon = moved.find(':');
    if (first && new_first && colon != std::string::npos) {
      std::string tail = moved.substr(colon + 1);
      const auto digits = tail.find_first_of("0123456789");
      std::uint32_t last = 0;
      if (digits != std::string::npos && parse_number(tail.substr(digits), last) && last - 1 <= *new_first)
        moved = moved.substr(0, colon + 1) + tail.substr(0, digits) + std::to_string(std::uint64_t{*new_first} + 2);
    }
    return moved;
  }

  const RowMap& rows_;
  const FormulaSheets& formulas_;
};

class CommentsCopy : public PartCopy {
 public:
  explicit CommentsCopy(const RowMap& rows) : rows_(rows) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    const char* ref = find_attribute(attributes, "ref");
    if (ref && one_of(local, {"comment", "threadedComment"})) {
      std::string moved;
      if (!move_ranges(ref, rows_, moved)) return skip();
      return write_start(name, attributes, {{"ref", moved}});
    }
    write_start(name, attributes);
  }

 private:
  const RowMap& rows_;
};

class VmlCopy : public PartCopy {
 public:
  explicit VmlCopy(const RowMap& rows) : rows_(rows) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (local == "shape") {
      shape_.hold(out_);
      in_shape_ = true;
      removed_ = false;
    }
    write_start(name, attributes);
    if (in_shape_ && (local == "Row" || local == "Anchor")) begin_capture();
  }
  void close(std::string_view name, std::string_view local) override {
    if (in_shape_ && local == "Row") {
      const std::string text = end_capture();
      std::uint32_t row = 0;
      if (parse_number(text, row)) {
        const std::optional<std::uint32_t> moved = rows_.row(row);
        removed_ = removed_ || !moved;
        out_.text(std::to_string(moved.value_or(row)));
      } else {
        out_.text(text);
      }
    } else if (in_shape_ && local == "Anchor") {
      out_.text(moved_anchor(end_capture()));
    }
    out_.end(name);
    if (local == "shape" && in_shape_) {
      in_shape_ = false;
      shape_.release(out_, !removed_);
    }
  }

 private:
  // "1, 15, 0, 2, 3, 15, 4, 16": columns and rows with offsets; the third
  // and seventh numbers are rows.
  std::string moved_anchor(const std::string& text) {
    std::string out;
    std::size_t begin = 0;
    for (int field = 0; begin <= text.size(); ++field) {
      std::size_t end = text.find(',', begin);
      if (end == std::string::npos) end = text.size();
      std::string item = text.substr(begin, end - begin);
      std::uint32_t row = 0;
      if ((field == 2 || field == 6) && parse_number(item, row)) item = " " + std::to_string(rows_.position(row));
      if (field > 0) out += ',';
      out += item;
      begin = end + 1;
    }
    return out;
  }

  const RowMap& rows_;
  HeldElement shape_;
  bool in_shape_ = false;
  bool removed_ = false;
};

class DrawingCopy : public PartCopy {
 public:
  explicit DrawingCopy(const RowMap& rows) : rows_(rows) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (anchor_depth_ == 0 && one_of(local, {"twoCellAnchor", "oneCellAnchor"})) {
      anchor_.hold(out_);
      anchor_depth_ = 1;
      two_cell_ = local == "twoCellAnchor";
      from_.reset();
      to_.reset();
      write_start(name, attributes);
      return;
    }
    if (anchor_depth_ > 0) ++anchor_depth_;
    if (anchor_depth_ == 2 && (local == "from" || local == "to")) corner_ = local == "from" ? &from_ : &to_;
    write_start(name, attributes);
    if (anchor_depth_ == 3 && corner_ && local == "row") begin_capture();
  }
  void close(std::string_view name, std::string_view local) override {
    if (anchor_depth_ == 3 && corner_ && local == "row") {
      const std::string text = end_capture();
      std::uint32_t row = 0;
      if (parse_number(text, row)) {
        *corner_ = row;
        out_.text(std::to_string(rows_.position(row)));
      } else {
        out_.text(text);
      }
    }
    out_.end(name);
    if (anchor_depth_ == 2 && (local == "from" || local == "to")) corner_ = nullptr;
    if (anchor_depth_ > 0 && --anchor_depth_ == 0) anchor_.release(out_, !inside_removed_rows());
  }

 private:
  bool inside_removed_rows() const {
    if (!from_) return false;
    if (!two_cell_ || !to_) return !rows_.row(*from_);
    return !rows_.range(*from_, std::max(*from_, *to_));
  }

  const RowMap& rows_;
  HeldElement anchor_;
  int anchor_depth_ = 0;
  bool two_cell_ = false;
  std::optional<std::uint32_t> from_, to_;
  std::optional<std::uint32_t>* corner_ = nullptr;
};

class ChartCopy : public PartCopy {
 public:
  explicit ChartCopy(const FormulaSheets& formulas) : formulas_(formulas) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    write_start(name, attributes);
    if (local == "f") begin_capture();
  }
  void close(std::string_view name, std::string_view local) override {
    if (local == "f") {
      std::string moved;
      move_formula(end_capture(), formulas_, {}, nullptr, moved);
      out_.text(moved);
    }
    out_.end(name);
  }

 private:
  const FormulaSheets& formulas_;
};

class PivotCacheCopy : public PartCopy {
 public:
  PivotCacheCopy(const RowMap& rows, const std::string& sheet) : rows_(rows), sheet_(sheet) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (local == "pivotCacheDefinition") return write_start(name, attributes, {{"refreshOnLoad", "1"}});
    if (local == "worksheetSource") {
      const char* sheet = find_attribute(attributes, "sheet");
      const char* ref = find_attribute(attributes, "ref");
      std::string moved;
      if (sheet && ref && same_sheet_name(sheet, sheet_) && move_ranges(ref, rows_, moved))
        return write_start(name, attributes, {{"ref", moved}});
    }
    write_start(name, attributes);
  }

 private:
  const RowMap& rows_;
  const std::string& sheet_;
};

}  // namespace

std::string rewrite_workbook_part(ZipArchive& archive, const std::string& part, const WorkbookChanges& changes) {
  return copy_part(archive, part, WorkbookCopy(changes));
}

std::string rewrite_relationships(ZipArchive& archive, const std::string& part,
                                  const std::set<std::string>& dropped_ids) {
  return copy_part(archive, part, RelationshipsCopy(dropped_ids));
}

std::string rewrite_content_types(ZipArchive& archive, const std::set<std::string>& gone) {
  return copy_part(archive, "[Content_Types].xml", ContentTypesCopy(gone));
}

std::string rewrite_table_part(ZipArchive& archive, const std::string& part, const RowMap& rows,
                               const FormulaSheets& formulas) {
  return copy_part(archive, part, TableCopy(rows, formulas));
}

std::string rewrite_comments(ZipArchive& archive, const std::string& part, const RowMap& rows) {
  return copy_part(archive, part, CommentsCopy(rows));
}

std::string rewrite_vml_drawing(ZipArchive& archive, const std::string& part, const RowMap& rows) {
  return copy_part(archive, part, VmlCopy(rows));
}

std::string rewrite_drawing(ZipArchive& archive, const std::string& part, const RowMap& rows) {
  return copy_part(archive, part, DrawingCopy(rows));
}

std::string rewrite_chart(ZipArchive& archive, const std::string& part, const FormulaSheets& formulas) {
  return copy_part(archive, part, ChartCopy(formulas));
}

std::string rewrite_pivot_cache(ZipArchive& archive, const std::string& part, const RowMap& rows,
                                const std::string& filtered_sheet) {
  return copy_part(archive, part, PivotCacheCopy(rows, filtered_sheet));
}

}  // namespace sorvane::workbook
