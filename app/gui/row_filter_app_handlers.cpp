// The handlers of the filter window: loading a file, choosing a column,
// running the filter and saving its result.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <exception>
#include <utility>

#include "common/errors.h"
#include "gui/choice_texts.h"
#include "gui/done_dialog.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/undecodable_prompt.h"
#include "gui/value_list_panel.h"
#include "logic/group_choice.h"
#include "table/cell.h"

namespace sorvane {

namespace {

const std::vector<FileFilter> OPEN_FILETYPES = {
    {"CSV / Excel", "*.csv *.tsv *.txt *.xls *.xlsx *.xlsm"},
    {"CSV", "*.csv *.tsv *.txt"},
    {"Excel", "*.xls *.xlsx *.xlsm"},
    {"All files", "*.*"},
};

// The wait cursor while a load, a grouping or a save blocks the window; the
// normal one is back on every way out, before any message box.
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

}  // namespace

void RowFilterApp::on_select_file() {
  const auto chosen = dialogs_->get_open_file_name(this, QStringLiteral("CSV または Excel ファイルを選択"),
                                                   OPEN_FILETYPES);
  if (!chosen) return;

  // Loaded into locals first: a failed or empty load changes nothing.
  LoadResult loaded;
  try {
    WaitCursor wait;
    loaded = load_table_file(*chosen);
  } catch (const UndecodableBytesFailure& failure) {
    std::optional<LoadResult> replaced = open_replacing_on_request(*dialogs_, this, *chosen, failure);
    if (!replaced) return;
    loaded = std::move(*replaced);
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, QStringLiteral("読み込みエラー"), failure_text(failure));
    return;
  }
  if (loaded.table.empty()) {
    dialogs_->show_warning(this, QStringLiteral("空のファイル"), QStringLiteral("読み込んだファイルは空でした。"));
    return;
  }
  show_file_facts(file_facts(loaded));
  const QString replaced_note = replaced_bytes_note(loaded);
  set_loaded_dataframe(std::move(loaded.table), *chosen, std::move(loaded.file_type));
  if (!replaced_note.isEmpty()) status_label_->setText(status_label_->text() + QStringLiteral(" ") + replaced_note);
}

void RowFilterApp::set_loaded_dataframe(Table df, std::filesystem::path path, FileKind file_type) {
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
    on_column_changed(entries.front());
  }
  run_button_->setEnabled(true);
}

void RowFilterApp::on_column_changed(const QString& column_name) {
  if (!df_) return;
  const auto column = df_->find_column_by_text(column_name.toStdString());
  if (!column) return;

  std::vector<ValueGroup> groups;
  try {
    WaitCursor wait;
    groups = group_column_values(*df_, df_->column_labels()[*column]);
  } catch (const LookupFailure& failure) {
    dialogs_->show_error(this, QStringLiteral("列エラー"), failure_text(failure));
    return;
  }
  {
    WaitCursor wait;
    populate_value_listboxes(std::move(groups));
  }
  status_label_->setText(QStringLiteral("列「%1」内の値ごとに行をまとめました。").arg(column_name));
}

void RowFilterApp::on_run() {
  if (!df_ || !file_path_ || !file_type_) {
    dialogs_->show_warning(this, QStringLiteral("警告"), QStringLiteral("先にファイルを読み込んでください。"));
    return;
  }
  if (value_groups_->empty()) {
    dialogs_->show_warning(this, QStringLiteral("警告"),
                           QStringLiteral("値リストが空です。先に列を選択してください。"));
    return;
  }

  const GroupChoice choice = choice_of_selection(value_panel_->selection());
  if (choice.asks_nothing &&
      !dialogs_->ask_yes_no(this, QStringLiteral("確認"),
                            QStringLiteral("値が選択されていません。\n全行そのままで保存しますか？"))) {
    return;
  }
  std::optional<Table> result;
  try {
    WaitCursor wait;
    result = table_to_save(*df_, *value_groups_, choice, mode_var());
  } catch (const InvalidArgument& failure) {
    dialogs_->show_error(this, QStringLiteral("モードエラー"), failure_text(failure));
    return;
  }
  save_filtered_dataframe(*result);
}

void RowFilterApp::save_filtered_dataframe(const Table& filtered_df) {
  const std::filesystem::path& input = *file_path_;
  SaveFileRequest request;
  request.title = QStringLiteral("保存先を選択");
  request.initial_folder = input.parent_path();
  request.initial_name = std::filesystem::path(make_default_filtered_name(input));
  request.default_suffix = file_extension(input);
  request.filters = get_save_filetypes(*file_type_);

  const auto chosen = dialogs_->get_save_file_name(this, request);
  if (!chosen) return;

  try {
    WaitCursor wait;
    // The loaded file is passed along so that it is never overwritten.
    save_dataframe(filtered_df, *chosen, *file_type_, input);
  } catch (const std::exception& failure) {
    // The failure's text already starts "保存に失敗しました: ".
    dialogs_->show_error(this, QStringLiteral("保存エラー"), failure_text(failure));
    return;
  }

  const QString shown_path = path_to_qstring(*chosen);
  status_label_->setText(QStringLiteral("保存しました：") + shown_path);
  dialogs_->show_completion_dialog(std::make_unique<DoneDialog>(
      this, QStringLiteral("完了"), QStringLiteral("ファイルを保存しました。\n") + shown_path, *chosen,
      ui_.done_image_rel, ui_.done_image_size, 16, ui_.window_bg));
}

}  // namespace sorvane
