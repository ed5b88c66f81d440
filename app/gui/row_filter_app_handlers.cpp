// The handlers of the filter window: loading a file, choosing a column,
// running the filter and saving its result.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <system_error>
#include <utility>

#include "common/errors.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "gui/background_job.h"
#include "gui/choice_texts.h"
#include "gui/done_dialog.h"
#include "gui/gui_messages.h"
#include "gui/open_folder_memory.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/undecodable_prompt.h"
#include "gui/value_list_panel.h"
#include "logic/group_choice.h"
#include "table/cell.h"
#include "table/table_messages.h"

namespace sorvane {

namespace {

const std::vector<FileFilter> OPEN_FILETYPES = {
    {"CSV / Excel", "*.csv *.tsv *.txt *.xls *.xlsx *.xlsm"},
    {"CSV", "*.csv *.tsv *.txt"},
    {"Excel", "*.xls *.xlsx *.xlsm"},
    {"All files", "*.*"},
};

// The wait cursor while the lists are filled, which only the window's thread
// can do; the normal one is back on every way out.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Our own messages are UTF-8; an operating system's text may come in the
// local encoding instead.
QString failure_text(const std::exception& failure) {
  const QByteArray bytes(failure.what());
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}

bool is_workbook_name(const std::filesystem::path& path) {
  const std::string ext = file_extension(path);
  return ext == ".xls" || ext == ".xlsx" || ext == ".xlsm";
}

std::uint64_t size_of_file(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// The extension with its dot as the name spells it ("NUMS.XLSX" gives
// ".XLSX"); file_extension lower-cases it for comparisons.
std::string extension_as_written(const std::filesystem::path& path) {
  const std::string name = utf8_path(path.filename());
  return name.substr(name.size() - file_extension(path).size());
}

}  // namespace

void RowFilterApp::on_select_file() {
  if (job_->busy()) return;
  const auto chosen = dialogs_->get_open_file_name(this, QStringLiteral("CSV または Excel ファイルを選択"),
                                                   OPEN_FILETYPES, open_dialog_folder());
  if (!chosen) return;
  load_file(*chosen);
}

void RowFilterApp::load_file(const std::filesystem::path& path) {
  if (job_->busy()) return;
  remember_open_folder(path);

  // Loaded, and its first column grouped, into locals on the worker: a
  // cancelled, failed or empty load changes nothing.
  struct Loaded {
    LoadResult result;
    std::optional<std::vector<ValueGroup>> groups;
  };
  const bool workbook = is_workbook_name(path);
  const std::uint64_t file_size = size_of_file(path);
  std::atomic<bool> grouping{false};
  std::optional<Loaded> loaded;
  try {
    loaded = job_->run(
        [&](JobProgress& progress) {
          Loaded done{file_ops_.load(path, &progress), std::nullopt};
          if (!done.result.table.empty()) {
            grouping = true;
            progress.set_total(0);
            done.groups =
                group_column_values(done.result.table, done.result.table.column_labels().front(), &progress);
          }
          return done;
        },
        [&](const JobProgress& progress) {
          if (grouping) return QStringLiteral("集計中…");
          if (workbook) {
            // Rows as the sheet is read (the .xls reader reads it in one call).
            if (progress.count() == 0) return QStringLiteral("読み込み中…");
            return QStringLiteral("読み込み中…\n%1 行").arg(static_cast<qulonglong>(progress.count()));
          }
          return QStringLiteral("読み込み中…\n%1 / %2 MB")
              .arg(megabytes(std::min(progress.count(), file_size)), megabytes(file_size));
        });
  } catch (const JobCancelled&) {
    return;
  } catch (const UndecodableBytesFailure& failure) {
    std::optional<LoadResult> replaced = open_replacing_on_request(*dialogs_, this, path, failure);
    if (!replaced) return;
    loaded = Loaded{std::move(*replaced), std::nullopt};
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, QStringLiteral("読み込みエラー"), failure_text(failure));
    return;
  }
  if (loaded->result.table.empty()) {
    dialogs_->show_warning(this, QStringLiteral("空のファイル"), to_qstring(table_messages::empty_table()));
    return;
  }
  show_file_facts(file_facts(loaded->result));
  const QString replaced_note = replaced_bytes_note(loaded->result);
  set_loaded_dataframe(std::move(loaded->result.table), path, std::move(loaded->result.file_type),
                       std::move(loaded->groups));
  if (!replaced_note.isEmpty()) status_label_->setText(status_label_->text() + QStringLiteral(" ") + replaced_note);
}

void RowFilterApp::set_loaded_dataframe(Table df, std::filesystem::path path, FileKind file_type,
                                        std::optional<std::vector<ValueGroup>> first_column_groups) {
  df_ = std::move(df);
  file_path_ = std::move(path);
  file_type_ = std::move(file_type);

  file_label_->setText(path_to_qstring(*file_path_));
  status_label_->setText(QStringLiteral("%1 行 x %2 列 を読み込みました。")
                             .arg(static_cast<qulonglong>(df_->row_count()))
                             .arg(static_cast<qulonglong>(df_->column_count())));

  QStringList entries;
  entries.reserve(static_cast<qsizetype>(df_->column_count()));
  for (const Value& label : df_->column_labels()) entries << to_qstring(text_form(label));
  column_combo_->clear();
  column_combo_->addItems(entries);
  column_combo_->setEnabled(true);

  if (!entries.isEmpty()) {
    column_combo_->setCurrentIndex(0);
    if (first_column_groups) show_column_groups(entries.front(), std::move(*first_column_groups));
    else on_column_changed(entries.front());
  }
  run_button_->setEnabled(true);
}

void RowFilterApp::on_column_changed(const QString& column_name) {
  if (!df_ || job_->busy()) return;
  const auto column = df_->find_column_by_text(column_name.toStdString());
  if (!column) return;

  std::vector<ValueGroup> groups;
  try {
    groups = job_->run(
        [&](JobProgress& progress) { return group_column_values(*df_, df_->column_labels()[*column], &progress); },
        [](const JobProgress&) { return QStringLiteral("集計中…"); });
  } catch (const JobCancelled&) {
    // The lists still show the column they showed; so does the combo box.
    const int shown = column_combo_->findText(shown_column_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (shown >= 0) column_combo_->setCurrentIndex(shown);
    return;
  } catch (const LookupFailure& failure) {
    dialogs_->show_error(this, QStringLiteral("列エラー"), failure_text(failure));
    return;
  }
  show_column_groups(column_name, std::move(groups));
}

void RowFilterApp::show_column_groups(const QString& column_name, std::vector<ValueGroup> groups) {
  {
    WaitCursor wait;
    populate_value_listboxes(std::move(groups));
  }
  shown_column_ = column_name;
  status_label_->setText(QStringLiteral("列「%1」内の値ごとに行をまとめました。").arg(column_name));
}

void RowFilterApp::on_run() {
  if (job_->busy()) return;
  if (!df_ || !file_path_ || !file_type_) {
    dialogs_->show_warning(this, QStringLiteral("警告"), to_qstring(gui_messages::no_file_loaded()));
    return;
  }
  if (value_groups_->empty()) {
    dialogs_->show_warning(this, QStringLiteral("警告"), to_qstring(gui_messages::no_values_listed()));
    return;
  }

  const GroupChoice choice = choice_of_selection(value_panel_->selection());
  std::optional<Table> result;
  if (choice.asks_nothing) {
    if (!dialogs_->ask_yes_no(this, QStringLiteral("確認"),
                              QStringLiteral("値が選択されていません。\n全行そのままで保存しますか？"))) {
      return;
    }
    result = table_to_save(*df_, *value_groups_, choice, mode_var());  // the whole table, sharing its cells
  } else {
    try {
      const std::string mode = mode_var();
      result = job_->run([&](JobProgress&) { return table_to_save(*df_, *value_groups_, choice, mode); },
                         [](const JobProgress&) { return QStringLiteral("集計中…"); });
    } catch (const JobCancelled&) {
      return;
    } catch (const InvalidArgument& failure) {
      dialogs_->show_error(this, QStringLiteral("モードエラー"), failure_text(failure));
      return;
    }
  }
  save_filtered_dataframe(*result);
}

void RowFilterApp::save_filtered_dataframe(const Table& filtered_df) {
  const std::filesystem::path& input = *file_path_;
  SaveFileRequest request;
  request.title = QStringLiteral("保存先を選択");
  request.initial_folder = input.parent_path();
  request.initial_name = std::filesystem::path(make_default_filtered_name(input));
  request.default_suffix = extension_as_written(input);
  request.filters = get_save_filetypes(*file_type_);

  const auto chosen = dialogs_->get_save_file_name(this, request);
  if (!chosen) return;

  const FileKind file_type = *file_type_;
  const SaveOptions options{keep_other_sheets_->isChecked()};
  SaveOutcome outcome;
  try {
    // The loaded file is passed along so that it is never overwritten.
    outcome = job_->run(
        [&](JobProgress& progress) { return file_ops_.save(filtered_df, *chosen, file_type, input, &progress, options); },
        [rows = filtered_df.row_count()](const JobProgress& progress) {
          return QStringLiteral("保存中…\n%1 / %2 行").arg(static_cast<qulonglong>(progress.count())).arg(
              static_cast<qulonglong>(rows));
        });
  } catch (const JobCancelled&) {
    return;  // nothing was written, and the user knows why
  } catch (const std::exception& failure) {
    // The failure's text already starts "保存に失敗しました: ".
    dialogs_->show_error(this, QStringLiteral("保存エラー"), failure_text(failure));
    return;
  }

  const QString shown_path = path_to_qstring(*chosen);
  status_label_->setText(QStringLiteral("保存しました：") + shown_path);
  QString message = QStringLiteral("ファイルを保存しました。\n") + shown_path +
                    QStringLiteral("\n%1 行のうち %2 行を保存しました。")
                        .arg(static_cast<qulonglong>(df_->row_count()))
                        .arg(static_cast<qulonglong>(filtered_df.row_count()));
  if (outcome.values_only_note) message += QStringLiteral("\n") + to_qstring(*outcome.values_only_note);
  dialogs_->show_completion_dialog(std::make_unique<DoneDialog>(this, QStringLiteral("完了"), message, *chosen,
                                                                ui_.done_image_rel, ui_.done_image_size, 16,
                                                                ui_.window_bg));
}

}  // namespace sorvane
