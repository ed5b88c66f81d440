#include "table/workbook/package_rewrite.h"

#include <zip.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/file.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "table/table_messages.h"
#include "table/workbook/app_properties.h"
#include "table/workbook/formula_move.h"
#include "table/workbook/part_rewrites.h"
#include "table/workbook/row_map.h"
#include "table/workbook/sheet_rewrite.h"
#include "table/workbook/workbook_parts.h"
#include "table/workbook/zip_archive.h"
#include "table/workbook/zip_output.h"

namespace sorvane {
namespace {

using namespace workbook;

// The kept labels of the table in ascending order; a table whose rows were
// put in another order cannot be a copy of the sheet with rows deleted.
std::vector<std::uint32_t> kept_labels(const Table& table) {
  std::vector<std::uint32_t> kept;
  kept.reserve(table.row_count());
  for (std::size_t i = 0; i < table.row_count(); ++i) {
    const auto label = static_cast<std::uint32_t>(table.row_label(i));
    if (!kept.empty() && label <= kept.back()) throw CopyUnsupported(table_messages::copy_rows_not_in_order());
    kept.push_back(label);
  }
  return kept;
}

// Relationship types beside a worksheet that name none of its rows.
bool names_no_rows(const std::string& type) {
  for (const char* tail : {"/hyperlink", "/printerSettings", "/image", "/slicer", "/timeline", "/customProperty",
                           "/queryTable", "/person", "/webextension"})
    if (type_is(type, tail)) return true;
  return false;
}

class PackageCopy {
 public:
  PackageCopy(ZipArchive& archive, const RowMap& rows, const WorkbookCopyOptions& options, CopyFiles& files,
              JobProgress* progress)
      : archive_(archive),
        rows_(rows),
        options_(options),
        files_out_(files),
        progress_(progress),
        parts_(find_workbook_parts(archive)) {
    workbook_rels_ = read_relationships(archive_, parts_.workbook);
    for (const Relationship& r : workbook_rels_) {
      if (type_is(r.type, "/externalLink")) throw CopyUnsupported(table_messages::copy_external_links());
      if (resolve_target(parts_.workbook, r.target) == parts_.sheet) filtered_id_ = r.id;
    }
    plan_dropped();
    in_filtered_ = {&rows_, parts_.sheet_name, true, dropped_names_};
    elsewhere_ = {&rows_, parts_.sheet_name, false, dropped_names_};
  }

  void rewrite() {
    rewrite_sheet_neighbours();
    files_[ascii_lower(parts_.sheet)] = stream_sheet(parts_.sheet, rows_, in_filtered_, true);
    if (options_.keep_other_sheets) rewrite_other_sheets();

    const WorkbookChanges changes{options_.keep_other_sheets, filtered_id_, parts_.sheet_index, &elsewhere_};
    texts_[ascii_lower(parts_.workbook)] = rewrite_workbook_part(archive_, parts_.workbook, changes);
    const std::string rels = relationships_part(parts_.workbook);
    texts_[ascii_lower(rels)] = rewrite_relationships(archive_, rels, dropped_ids_);
    if (archive_.contains("[Content_Types].xml"))
      texts_["[content_types].xml"] = rewrite_content_types(archive_, gone_);
    if (!dropped_names_.empty()) rewrite_app_properties_part();
  }

  // The archive, through files_out_: untouched members keep their
  // compressed bytes, rewritten ones are deflated anew.
  void write() {
    ZipOutput out(files_out_, progress_);
    const std::vector<std::string> names = archive_.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string key = ascii_lower(names[i]);
      if (gone_.count(key)) continue;
      zip_source_t* source = nullptr;
      const bool rewritten = files_.count(key) > 0 || texts_.count(key) > 0;
      if (auto f = files_.find(key); f != files_.end()) {
        File sheet(f->second, "rb");  // written and closed; read back from its start
        source = zip_source_filep(out.handle(), sheet.get(), 0, -1);
        if (source) sheet.release();  // the source closes it
      } else if (auto t = texts_.find(key); t != texts_.end()) {
        source = zip_source_buffer(out.handle(), t->second.data(), t->second.size(), 0);
      } else {
        source = zip_source_zip(out.handle(), archive_.handle(), i, 0, 0, -1);  // compressed bytes as they are
      }
      if (!source) out.fail();
      const zip_int64_t added = zip_file_add(out.handle(), names[i].c_str(), source, ZIP_FL_ENC_GUESS);
      if (added < 0) {
        zip_source_free(source);
        out.fail();
      }
      // libzip deflates at level 9 unless told; 6 is zlib's own balance,
      // the level office programs write.
      if (rewritten && zip_set_file_compression(out.handle(), static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 6) != 0)
        out.fail();
    }
    out.close();
  }

 private:
  // Other sheets (unless kept), the calculation chain and, with the other
  // sheets, the pivot caches go, with every part only they reach.
  void plan_dropped() {
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < parts_.sheets.size(); ++i) {
      if (i == parts_.sheet_index || options_.keep_other_sheets) continue;
      dropped_ids_.insert(parts_.sheets[i].relationship_id);
      dropped_names_.push_back(parts_.sheets[i].name);
    }
    for (const Relationship& r : workbook_rels_) {
      if (type_is(r.type, "/calcChain") || (!options_.keep_other_sheets && type_is(r.type, "/pivotCacheDefinition")))
        dropped_ids_.insert(r.id);
      if (dropped_ids_.count(r.id)) roots.push_back(resolve_target(parts_.workbook, r.target));
    }
    const std::set<std::string> kept = reach({}, true);
    for (const std::string& part : reach(roots, false)) {
      if (kept.count(part)) continue;
      gone_.insert(part);
      gone_.insert(ascii_lower(relationships_part(part)));
    }
  }

  // The parts reached from `roots` (or from the package itself) through
  // relationships, lowercased; `skip_dropped` leaves out the workbook's
  // relationships that go.
  std::set<std::string> reach(const std::vector<std::string>& roots, bool from_package) {
    std::set<std::string> seen;
    std::deque<std::string> queue;
    if (from_package) {
      for (const Relationship& r : read_relationships(archive_, "")) queue.push_back(resolve_target("", r.target));
    }
    for (const std::string& r : roots) queue.push_back(r);
    while (!queue.empty()) {
      const std::string part = queue.front();
      queue.pop_front();
      if (!seen.insert(ascii_lower(part)).second || !archive_.contains(part)) continue;
      const bool workbook = part == parts_.workbook;
      for (const Relationship& r : read_relationships(archive_, part)) {
        if (workbook && from_package && dropped_ids_.count(r.id)) continue;
        queue.push_back(resolve_target(part, r.target));
      }
    }
    return seen;
  }

  // The application's properties name only the sheets that stay.
  void rewrite_app_properties_part() {
    for (const Relationship& r : read_relationships(archive_, "")) {
      const std::string part = resolve_target("", r.target);
      if (!type_is(r.type, "/extended-properties") || !archive_.contains(part)) continue;
      if (auto text = rewrite_app_properties(archive_, part, dropped_names_)) texts_[ascii_lower(part)] = *text;
    }
  }

  // Tables, comments, drawings (with their charts) of the filtered sheet.
  void rewrite_sheet_neighbours() {
    for (const Relationship& r : read_relationships(archive_, parts_.sheet)) {
      const std::string part = resolve_target(parts_.sheet, r.target);
      const std::string key = ascii_lower(part);
      if (type_is(r.type, "/table")) {
        texts_[key] = rewrite_table_part(archive_, part, rows_, in_filtered_);
      } else if (type_is(r.type, "/comments") || type_is(r.type, "/threadedComment")) {
        texts_[key] = rewrite_comments(archive_, part, rows_);
      } else if (type_is(r.type, "/vmlDrawing")) {
        texts_[key] = rewrite_vml_drawing(archive_, part, rows_);
      } else if (type_is(r.type, "/drawing")) {
        texts_[key] = rewrite_drawing(archive_, part, rows_);
        for (const Relationship& d : read_relationships(archive_, part)) {
          const std::string chart = resolve_target(part, d.target);
          if (type_is(d.type, "/chart") && !texts_.count(ascii_lower(chart)))
            texts_[ascii_lower(chart)] = rewrite_chart(archive_, chart, elsewhere_);
        }
      } else if (type_is(r.type, "/pivotTable")) {
        if (rows_.removes_any()) throw CopyUnsupported(table_messages::copy_pivot_table());
      } else if (!names_no_rows(r.type) && rows_.removes_any()) {
        const auto slash = r.type.rfind('/');
        throw CopyUnsupported(table_messages::copy_unknown_part(r.type.substr(slash + 1)));
      }
    }
  }

  // The other sheets' references into the filtered one move; their charts
  // follow, and pivot caches refresh when the workbook opens.
  void rewrite_other_sheets() {
    static const RowMap kAllKept(0, 0, {});
    for (const Relationship& r : workbook_rels_) {
      const std::string part = resolve_target(parts_.workbook, r.target);
      if (type_is(r.type, "/worksheet") && r.id != filtered_id_ && archive_.contains(part)) {
        files_[ascii_lower(part)] = stream_sheet(part, kAllKept, elsewhere_, false);
        for (const Relationship& s : read_relationships(archive_, part)) {
          if (!type_is(s.type, "/drawing")) continue;
          const std::string drawing = resolve_target(part, s.target);
          for (const Relationship& d : read_relationships(archive_, drawing)) {
            const std::string chart = resolve_target(drawing, d.target);
            if (type_is(d.type, "/chart") && !texts_.count(ascii_lower(chart)))
              texts_[ascii_lower(chart)] = rewrite_chart(archive_, chart, elsewhere_);
          }
        }
      } else if (type_is(r.type, "/pivotCacheDefinition") && archive_.contains(part)) {
        texts_[ascii_lower(part)] = rewrite_pivot_cache(archive_, part, rows_, parts_.sheet_name);
      }
    }
  }

  // The rewritten sheet goes to a temporary file of files_out_; its name.
  // Only what the rewrite cannot read or change makes the copy give way to
  // the values alone; a failed write, a cancel stay what they are.
  std::filesystem::path stream_sheet(const std::string& part, const RowMap& rows, const FormulaSheets& formulas,
                                     bool filtered) {
    std::filesystem::path path;
    File file = files_out_.new_temporary(path);
    const SheetRewrite how{&rows, &formulas, filtered, filtered ? progress_ : nullptr};
    try {
      rewrite_sheet(archive_, part, how, [&](std::string_view bytes) { files_out_.write(file.get(), bytes); });
    } catch (const CopyUnsupported&) {
      throw;
    } catch (const RuntimeFailure& e) {
      throw CopyUnsupported(table_messages::copy_sheet_unreadable(e.what()));
    }
    files_out_.close(file);
    return path;
  }

  ZipArchive& archive_;
  const RowMap& rows_;
  const WorkbookCopyOptions& options_;
  CopyFiles& files_out_;
  JobProgress* progress_;
  const WorkbookParts parts_;
  std::vector<Relationship> workbook_rels_;
  std::string filtered_id_;
  std::set<std::string> dropped_ids_;
  std::vector<std::string> dropped_names_;
  std::set<std::string> gone_;  // lowercased part names left out of the copy
  FormulaSheets in_filtered_, elsewhere_;
  std::map<std::string, std::string> texts_;            // rewritten parts by lowercased name
  std::map<std::string, std::filesystem::path> files_;  // rewritten sheets, in temporary files
};

}  // namespace

void copy_filtered_workbook(const std::filesystem::path& input, const Table& filtered, CopyFiles& output,
                            const WorkbookCopyOptions& options, JobProgress* progress) {
  const std::optional<std::uint32_t> header = filtered.sheet_header_row();
  if (!header) throw CopyUnsupported(table_messages::copy_rows_not_in_order());
  const RowMap rows(*header, static_cast<std::uint32_t>(filtered.row_label_bound()), kept_labels(filtered));

  File file(input, "rb");
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(input, ec);
  ZipArchive archive(std::move(file), ec ? 0 : size);
  if (progress) progress->set_total(filtered.row_count());
  PackageCopy copy(archive, rows, options, output, progress);
  try {
    copy.rewrite();
  } catch (const FormulaUnsupported&) {
    throw CopyUnsupported(table_messages::copy_multi_sheet_reference());
  }
  copy.write();
  if (progress) progress->set_rows_done(filtered.row_count());
}

}  // namespace sorvane
