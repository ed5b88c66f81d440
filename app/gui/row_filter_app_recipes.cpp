// The recipe buttons of the filter window: saving what a run did, and laying
// a saved recipe over the loaded file with one dialog of what differs.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "common/errors.h"
#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "files/files_messages.h"
#include "gui/background_job.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/value_list_panel.h"
#include "logic/column_grouping.h"
#include "logic/group_choice.h"
#include "logic/recipe_match.h"
#include "table/cell.h"

namespace sorvane {

namespace {

const std::vector<FileFilter> RECIPE_FILETYPES = {
    {gui_messages::recipe_file_type(), "*.sorvane.json"},
    {files_messages::all_files(), "*"},
};

}  // namespace

RowFilterApp::RunRequest RowFilterApp::run_request() const {
  const GroupSelection& selection = value_panel_->selection();
  if (!recipe_condition_) {
    GroupChoice choice = choice_of_selection(selection);
    std::vector<ValueText> values = value_texts(*value_groups_, choice.ids);
    return {std::move(choice), std::move(values)};
  }
  std::vector<ValueText> values =
      values_asked_after_recipe(*value_groups_, selection.chosen_ids(), recipe_condition_->chosen);
  return {apply_recipe(*value_groups_, values, {}).choice, std::move(values)};
}

Recipe RowFilterApp::recipe_of_run(std::vector<ValueText> values, const TextOutputFormat& format) const {
  Recipe recipe;
  recipe.column_header = text_form(document_.df()->column_labels()[shown_position_]);
  recipe.column_position = shown_position_ + 1;
  recipe.mode = mode_var();
  recipe.values = std::move(values);
  recipe.column_values = value_texts(*value_groups_);
  recipe.output = recipe_output_format(format);
  // Only a workbook has other sheets; the box says what its run kept.
  recipe.keep_other_sheets = *document_.file_type() != "csv" && keep_other_sheets_->isChecked();
  return recipe;
}

void RowFilterApp::on_save_recipe() {
  if (job_->busy() || !last_run_recipe_ || !document_.loaded()) return;
  SaveFileRequest request;
  request.title = gui_messages::save_recipe_caption();
  request.initial_folder = document_.file_path()->parent_path();
  request.initial_name = default_recipe_name(*document_.file_path());
  request.default_suffix = ".sorvane.json";  // "月次" becomes "月次.sorvane.json"
  request.filters = RECIPE_FILETYPES;
  const auto chosen = dialogs_->get_save_file_name(this, request);
  if (!chosen) return;
  try {
    write_recipe_file(chosen->path, *last_run_recipe_);
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, gui_messages::save_error_title(), to_qstring(failure.what()));
    return;
  }
  const QString shown_path = path_to_qstring(chosen->path);
  set_status(gui_messages::recipe_saved(shown_path), shown_path);
}

void RowFilterApp::on_load_recipe() {
  if (job_->busy()) return;
  if (!document_.loaded()) {
    dialogs_->show_warning(this, gui_messages::warning_title(), to_qstring(gui_messages::no_file_loaded()));
    return;
  }
  const auto chosen = dialogs_->get_open_file_name(this, gui_messages::open_recipe_caption(), RECIPE_FILETYPES,
                                                   document_.file_path()->parent_path());
  if (!chosen) return;

  Recipe recipe;
  std::size_t position = 0;
  try {
    recipe = read_recipe_file(*chosen);
    position = find_recipe_column(*document_.df(), recipe.column_header, recipe.column_position);
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, gui_messages::recipe_error_title(), to_qstring(failure.what()));
    return;
  }

  // Grouped by position: where a header repeats, the recipe's position
  // decides. A cancelled or failed grouping leaves the window as it was.
  on_column_chosen(static_cast<int>(position));
  if (shown_position_ != position) return;

  const RecipeRun run = apply_recipe(*value_groups_, recipe.values, recipe.column_values);
  recipe_condition_ = RecipeCondition{recipe.values, !run.differences.missing.empty()};
  for (QAbstractButton* button : mode_group_->buttons())
    if (button->property("mode_value").toString().toStdString() == recipe.mode) button->setChecked(true);
  value_panel_->set_choices(run.choice.ids);
  // A workbook is saved as a workbook, whatever text format the recipe names,
  // and keeps its other sheets as the recipe says.
  if (document_.input_text_format()) save_format_ = text_output_format(recipe.output);
  if (*document_.file_type() != "csv" && keep_other_sheets_->isEnabled())
    keep_other_sheets_->setChecked(recipe.keep_other_sheets);
  const QString name = path_to_qstring(chosen->filename());
  set_status(gui_messages::recipe_loaded(name), name);

  if (!run.differences.empty()) {
    dialogs_->show_warning(this, gui_messages::recipe_differences_title(),
                           to_qstring(gui_messages::recipe_differences(run.differences, recipe.mode)));
  }
}

}  // namespace sorvane
