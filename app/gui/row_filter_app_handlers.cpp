// The handlers of the filter window: loading a file, choosing a column,
// running the filter and saving its result.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "common/errors.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "files/encoding_utils.h"
#include "files/files_messages.h"
#include "gui/background_job.h"
#include "gui/choice_texts.h"
#include "gui/done_dialog.h"
#include "gui/eliding_label.h"
#include "gui/gui_messages.h"
#include "gui/open_folder_memory.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/save_format_choices.h"
#include "gui/undecodable_prompt.h"
#include "gui/value_list_panel.h"
#include "gui/wait_cursor.h"
#include "logic/column_choice.h"
#include "logic/group_choice.h"
#include "logic/group_order.h"
#include "table/cell.h"
#include "table/table_messages.h"

namespace sorvane {

namespace {

const std::vector<FileFilter> OPEN_FILETYPES = {
    {"CSV / Excel", "*.csv *.tsv *.txt *.xls *.xlsx *.xlsm"},
    {"CSV", "*.csv *.tsv *.txt"},
    {"Excel", "*.xls *.xlsx *.xlsm"},
    {files_messages::all_files(), "*"},
};

// Our own messages are UTF-8; an operating system's text may come in the
// local encoding instead.
QString failure_text(const std::exception& failure) {
  const QByteArray bytes(failure.what());
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}

// An .xls is saved with its values alone, so its other sheets cannot stay:
// the box is off and says why, and the choice remembered for other
// workbooks comes back with the next one.
void show_keep_other_sheets(QCheckBox& box, const std::filesystem::path& input) {
  const bool values_only = saved_as_values_only(input);
  const QSignalBlocker unremembered(box);
  box.setEnabled(!values_only);
  box.setChecked(!values_only && remembered_keep_other_sheets());
  box.setToolTip(values_only ? gui_messages::keep_other_sheets_not_for_xls() : QString());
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

// Groups a column and puts the groups in the lists' order, both on the worker.
RowFilterApp::GroupedColumn group_in_order(const TableFileOperations& ops, const Table& table, std::size_t column,
                                           GroupOrder order, JobProgress& progress,
                                           std::atomic<RowFilterApp::Step>& step) {
  progress.set_total(0);
  progress.set_done(0);  // the bar starts over for this step
  RowFilterApp::GroupedColumn grouped{ops.group(table, column, &progress), {}, nullptr};
  grouped.texts = std::make_shared<const GroupTexts>(ColumnTexts(table, column), grouped.groups);
  if (order != GroupOrder::FirstAppearance) {
    step = RowFilterApp::Step::Ordering;
    progress.set_total(0);
    grouped.ordered_ids = display_order(grouped.groups, order, &table.text_readings());
    progress.throw_if_cancelled();
  }
  return grouped;
}

QString grouping_text(const JobProgress& progress) {
  if (progress.total() == 0) return gui_messages::grouping_progress();
  return gui_messages::grouping_progress(progress.done(), progress.total());
}

}  // namespace

void RowFilterApp::on_select_file() {
  if (job_->busy()) return;
  const auto chosen =
      dialogs_->get_open_file_name(this, gui_messages::open_table_caption(), OPEN_FILETYPES, open_dialog_folder());
  if (!chosen) return;
  load_file(*chosen);
}

void RowFilterApp::load_file(const std::filesystem::path& path) {
  if (job_->busy()) return;
  remember_open_folder(path);
  // From here until the lists show the new table, input to the window is
  // dropped: nothing the user did while it could not answer is replayed.
  const auto hold = job_->hold_input();

  // Whatever the line said before is no longer news once a load is refused.
  const auto not_loaded = [this](const QString& status) { set_status(status); };
  std::optional<LoadedFile> loaded;
  std::optional<UndecodableBytesFailure> undecodable;
  try {
    loaded = load_in_background(path, {});
  } catch (const JobCancelled&) {
    return not_loaded(gui_messages::load_cancelled());
  } catch (const UndecodableBytesFailure& failure) {
    undecodable = failure;
  } catch (const std::exception& failure) {
    not_loaded(gui_messages::load_failed());
    dialogs_->show_error(this, gui_messages::load_error_title(), failure_text(failure));
    return;
  }
  if (undecodable) {
    if (!ask_to_replace_undecodable(*dialogs_, this, *undecodable)) return;  // the user's choice: nothing changes
    try {
      loaded = load_in_background(path, {.replace_invalid = true});
    } catch (const JobCancelled&) {
      return not_loaded(gui_messages::load_cancelled());
    } catch (const std::exception& failure) {
      not_loaded(gui_messages::load_failed());
      dialogs_->show_error(this, gui_messages::load_error_title(), failure_text(failure));
      return;
    }
  }
  if (loaded->result.table.empty()) {
    not_loaded(gui_messages::load_failed());
    dialogs_->show_warning(this, gui_messages::empty_file_title(), to_qstring(table_messages::empty_table()));
    return;
  }
  FileFacts facts = file_facts(loaded->result);
  facts.byte_order_mark = loaded->byte_order_mark;
  show_file_facts(facts);
  const QString replaced_note = replaced_bytes_note(loaded->result);
  set_loaded_dataframe(LoadedDocument(std::move(loaded->result.table), path, std::move(loaded->result.file_type),
                                      std::move(loaded->result.text_format)),
                       std::move(loaded->column));
  if (!replaced_note.isEmpty()) set_status(status_label_->full_text() + QStringLiteral(" ") + replaced_note);
  if (const QString note = formulas_note(facts); !note.isEmpty())
    set_status(status_label_->full_text() + QStringLiteral(" ") + note);
}

RowFilterApp::LoadedFile RowFilterApp::load_in_background(const std::filesystem::path& path,
                                                          const LoadOptions& options) {
  const bool workbook = is_workbook_name(path);
  const std::uint64_t file_size = size_of_file(path);
  const GroupOrder order = value_panel_->order();
  std::atomic<Step> step{Step::Reading};
  return job_->run(
      [&](JobProgress& progress) {
        LoadedFile done{file_ops_.load(path, options, &progress), false, std::nullopt};
        if (done.result.encoding) done.byte_order_mark = starts_with_byte_order_mark(path);
        if (!done.result.table.empty()) {
          step = Step::Grouping;
          done.column = group_in_order(file_ops_, done.result.table, std::size_t{0}, order, progress, step);
        }
        return done;
      },
      [&](const JobProgress& progress) {
        switch (step.load()) {
          case Step::Reading: break;
          case Step::Grouping: return grouping_text(progress);
          case Step::Ordering: return gui_messages::ordering_progress();
        }
        if (workbook) {
          // Rows as the sheet is read (the .xls reader reads it in one call).
          if (progress.count() == 0) return gui_messages::reading_progress();
          return gui_messages::reading_rows_progress(progress.count());
        }
        // The bar runs over the bytes read, then over their parsing.
        if (file_size > 0 && progress.count() >= file_size)
          return gui_messages::splitting_progress(megabytes(file_size));
        return gui_messages::reading_bytes_progress(megabytes(std::min(progress.count(), file_size)),
                                                    megabytes(file_size));
      });
}

void RowFilterApp::set_loaded_dataframe(LoadedDocument document, std::optional<GroupedColumn> first_column) {
  document_ = std::move(document);
  const Table& df = *document_.df();
  shown_column_.clear();
  recipe_condition_.reset();

  // Shown as the system writes paths: Qt's dialogs give / on Windows too.
  const QString shown_path = QDir::toNativeSeparators(path_to_qstring(*document_.file_path()));
  file_label_->set_text(shown_path, shown_path);
  set_status(gui_messages::table_loaded(df.row_count(), df.column_count()));

  // One entry per column, in order, so an entry's index is its column's
  // position; repeated labels are told apart (「a」「a (2)」).
  QStringList entries;
  entries.reserve(static_cast<qsizetype>(df.column_count()));
  for (const std::string& name : distinct_column_names(df.column_labels())) entries << to_qstring(name);
  column_combo_->clear();
  column_combo_->addItems(entries);
  column_combo_->setEnabled(true);

  if (!entries.isEmpty()) {
    column_combo_->setCurrentIndex(0);
    shown_position_ = 0;
    if (first_column) show_column_groups(entries.front(), std::move(*first_column));
    else on_column_changed(entries.front());
  }
  run_button_->setEnabled(true);
  load_recipe_button_->setEnabled(true);
  show_keep_other_sheets(*keep_other_sheets_, *document_.file_path());
  last_run_recipe_.reset();  // a recipe is saved from a run of the file shown
  save_format_ = {};
  save_recipe_button_->setEnabled(false);
  update_keep_other_sheets();
}

void RowFilterApp::on_column_changed(const QString& column_name) {
  if (!document_.loaded()) return;
  const int column = column_combo_->findText(column_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (column >= 0) on_column_chosen(column);
}

void RowFilterApp::on_column_chosen(int column) {
  if (!document_.loaded() || job_->busy() || column < 0 ||
      static_cast<std::size_t>(column) >= document_.df()->column_count())
    return;
  const QString column_name = column_combo_->itemText(column);
  const auto position = static_cast<std::size_t>(column);
  const auto hold = job_->hold_input();
  const std::size_t dropped = value_groups_->empty() ? 0 : value_panel_->selection().chosen_count();
  const QString previous = shown_column_;

  const auto back_to_shown_column = [this] {
    const int shown = column_combo_->findText(shown_column_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (shown >= 0) column_combo_->setCurrentIndex(shown);
  };
  GroupedColumn grouped;
  try {
    const GroupOrder order = value_panel_->order();
    std::atomic<Step> step{Step::Grouping};
    grouped = job_->run(
        [&](JobProgress& progress) {
          return group_in_order(file_ops_, *document_.df(), position, order, progress, step);
        },
        [&](const JobProgress& progress) {
          return step == Step::Ordering ? gui_messages::ordering_progress() : grouping_text(progress);
        });
  } catch (const JobCancelled&) {
    // The lists still show the column they showed; so does the combo box.
    back_to_shown_column();
    return;
  } catch (const LookupFailure& failure) {
    dialogs_->show_error(this, gui_messages::column_error_title(), failure_text(failure));
    back_to_shown_column();
    return;
  } catch (const std::bad_alloc&) {
    dialogs_->show_error(this, gui_messages::column_error_title(), to_qstring(gui_messages::out_of_memory()));
    back_to_shown_column();
    return;
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, gui_messages::column_error_title(),
                         to_qstring(gui_messages::grouping_failed(failure_text(failure).toStdString())));
    back_to_shown_column();
    return;
  }
  shown_position_ = position;
  recipe_condition_.reset();  // a recipe loaded over another column asks nothing of this one
  show_column_groups(column_name, std::move(grouped));
  if (dropped > 0 && !previous.isEmpty()) {
    choice_summary_label_->setText(
        gui_messages::with_note(choice_summary_label_->text(), dropped_choices_text(previous, dropped)));
  }
}

void RowFilterApp::show_column_groups(const QString& column_name, GroupedColumn grouped) {
  {
    const WaitCursor wait;  // filling the lists is the window's thread's own work
    populate_value_listboxes(std::move(grouped));
  }
  shown_column_ = column_name;
  column_combo_->setEditText(column_name);
  set_status(gui_messages::column_grouped(column_name));
}

void RowFilterApp::on_run() {
  if (job_->busy()) return;
  if (!document_.loaded()) {
    dialogs_->show_warning(this, gui_messages::warning_title(), to_qstring(gui_messages::no_file_loaded()));
    return;
  }
  if (value_groups_->empty()) {
    dialogs_->show_warning(this, gui_messages::warning_title(), to_qstring(gui_messages::no_values_listed()));
    return;
  }

  RunRequest request = run_request();
  const GroupChoice& choice = request.choice;
  std::optional<Table> result;
  if (choice.asks_nothing) {
    if (!dialogs_->ask_yes_no(this, gui_messages::confirm_title(), gui_messages::nothing_chosen_save_all())) {
      return;
    }
  }
  try {
    const std::string mode = mode_var();
    if (choice.asks_nothing) {
      result = table_to_save(*document_.df(), *value_groups_, choice, mode);  // the whole table, sharing its cells
    } else {
      result = job_->run([&](JobProgress&) { return table_to_save(*document_.df(), *value_groups_, choice, mode); },
                         [](const JobProgress&) { return gui_messages::grouping_progress(); });
    }
  } catch (const JobCancelled&) {
    return;
  } catch (const InvalidArgument& failure) {
    dialogs_->show_error(this, gui_messages::mode_error_title(), failure_text(failure));
    return;
  } catch (const std::bad_alloc&) {
    dialogs_->show_error(this, gui_messages::error_title(), to_qstring(gui_messages::out_of_memory()));
    return;
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, gui_messages::error_title(),
                         to_qstring(gui_messages::run_failed(failure_text(failure).toStdString())));
    return;
  }
  // A file of headers only is seldom what anyone meant to make.
  if (result->row_count() == 0 &&
      !dialogs_->ask_yes_no(this, gui_messages::confirm_title(), to_qstring(gui_messages::no_rows_to_save()))) {
    return;
  }
  if (const auto written = save_filtered_dataframe(*result)) {
    last_run_recipe_ = recipe_of_run(std::move(request.values), *written);
    save_recipe_button_->setEnabled(true);
  }
}

std::optional<TextOutputFormat> RowFilterApp::save_filtered_dataframe(const Table& filtered_df) {
  const std::filesystem::path& input = *document_.file_path();
  // A text table is offered its formats, one filter each; a workbook is
  // saved as a workbook.
  const bool text_table = *document_.file_type() == "csv";
  const std::vector<SaveFormatChoice> formats =
      text_table ? text_save_choices(document_.input_text_format(), save_format_) : std::vector<SaveFormatChoice>{};
  const std::size_t preselected = choice_index(formats, save_format_);
  SaveFileRequest request;
  request.title = gui_messages::save_table_caption();
  request.initial_folder = input.parent_path();
  request.initial_name =
      default_output_path(input, text_table ? std::optional(formats[preselected].separator) : std::nullopt).filename();
  request.default_suffix = extension_as_written(request.initial_name);
  request.filters = text_table ? choice_filters(formats) : get_save_filetypes(*document_.file_type());
  if (text_table) {
    request.selected_filter = preselected;
    request.name_for_filter = [&formats](const std::string& name, std::size_t index) {
      return name_for_choice(name, formats.at(index));
    };
  }

  const auto chosen = dialogs_->get_save_file_name(this, request);
  if (!chosen) return std::nullopt;
  const std::filesystem::path& target = chosen->path;

  const FileKind file_type = *document_.file_type();
  const TextOutputFormat format = text_table ? formats.at(chosen->filter).format : TextOutputFormat();
  SaveOptions options;
  options.keep_other_sheets = keep_other_sheets_->isChecked();
  SaveOutcome outcome;
  try {
    options.text_format = resolve_csv_format(format, document_.input_text_format());
    // The loaded file is passed along so that it is never overwritten.
    outcome = job_->run(
        [&](JobProgress& progress) {
          return file_ops_.save(filtered_df, target, file_type, input, &progress, options);
        },
        [rows = filtered_df.row_count()](const JobProgress& progress) {
          return gui_messages::saving_progress(progress.count(), rows);
        });
  } catch (const JobCancelled&) {
    // Nothing was written; the line no longer tells of an earlier save.
    set_status(gui_messages::save_cancelled());
    return std::nullopt;
  } catch (const UnencodableTextFailure& failure) {
    // Nothing was written; the message asks for UTF-8, which the next save
    // offers first.
    save_format_ = {};
    set_status(gui_messages::save_failed());
    dialogs_->show_error(this, gui_messages::save_error_title(), failure_text(failure));
    return std::nullopt;
  } catch (const std::exception& failure) {
    // The failure's text already starts "保存に失敗しました: ".
    set_status(gui_messages::save_failed());
    dialogs_->show_error(this, gui_messages::save_error_title(), failure_text(failure));
    return std::nullopt;
  }
  save_format_ = format;

  const QString shown_path = QDir::toNativeSeparators(path_to_qstring(target));
  set_status(gui_messages::saved_status(shown_path), shown_path);
  QString message = gui_messages::file_saved(shown_path, document_.df()->row_count(), filtered_df.row_count());
  if (text_table) message += QStringLiteral("\n") + to_qstring(gui_messages::saved_format_line(options.text_format));
  if (outcome.values_only_note) message += QStringLiteral("\n") + to_qstring(*outcome.values_only_note);
  dialogs_->show_completion_dialog(std::make_unique<DoneDialog>(
      this, gui_messages::done_title(), message, target, ui_.done_image_rel, ui_.done_image_size, 16, ui_.window_bg));
  return format;
}

}  // namespace sorvane
