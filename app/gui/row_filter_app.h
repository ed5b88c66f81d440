#pragma once
// The filter window: owner of the loaded table, where it came from, the
// value groups of the chosen column and every widget that shows them.

#include <QFont>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/recipe.h"
#include "gui/dialog_provider.h"
#include "gui/loaded_document.h"
#include "gui/ui_config.h"
#include "logic/group_choice.h"
#include "logic/group_order.h"
#include "logic/group_texts.h"
#include "logic/recipe_match.h"
#include "logic/row_filter_logic.h"
#include "table/table.h"

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace sorvane {

class BackgroundJob;
class ElidingLabel;
class JobProgress;
class ValueChooserBar;
class ValueListPanel;
struct FileFacts;

// The work the window runs on its worker thread; tests put slow or failing
// ones in place of the real loading, grouping and saving.
struct TableFileOperations {
  std::function<LoadResult(const std::filesystem::path&, const LoadOptions&, JobProgress*)> load =
      [](const auto& path, const auto& options, auto* progress) { return load_table_file(path, options, progress); };
  std::function<SaveOutcome(const Table&, const std::filesystem::path&, std::string_view file_type,
                            const std::optional<std::filesystem::path>& input_path, JobProgress*, const SaveOptions&)>
      save = [](const auto& df, const auto& path, auto file_type, const auto& input_path, auto* progress,
                const auto& options) { return save_dataframe(df, path, file_type, input_path, progress, options); };
  std::function<std::vector<ValueGroup>(const Table&, std::size_t column, JobProgress*)> group =
      [](const Table& df, std::size_t column, JobProgress* progress) {
        return group_column_values(df, column, progress);
      };
};

class RowFilterApp : public QMainWindow {
  Q_OBJECT

 public:
  // Sets the application's look, then builds the empty window. Every modal
  // dialog goes through `dialogs`; without one, the real Qt dialogs
  // (QtDialogProvider). Throws InvalidArgument for a UIConfig that cannot be
  // shown (fewer than one value list, bad geometry, unknown appearance or
  // theme).
  explicit RowFilterApp(UIConfig ui = {}, std::shared_ptr<DialogProvider> dialogs = nullptr, QWidget* parent = nullptr);
  ~RowFilterApp() override;

  // The groups of one column, with their ids in the order the lists show
  // (empty for first appearance), made together on the worker.
  struct GroupedColumn {
    std::vector<ValueGroup> groups;
    std::vector<std::size_t> ordered_ids;
    std::shared_ptr<const GroupTexts> texts;  // how the column shows its values
  };
  // The steps of loading or grouping, as the progress dialog names them.
  enum class Step { Reading, Grouping, Ordering };

  const UIConfig& ui() const { return ui_; }
  int num_value_columns() const { return num_value_columns_; }
  // "delete" or "keep", as the mode radio buttons stand now.
  std::string mode_var() const;
  // The file row's illustration at its display size; absent without one.
  const std::optional<QPixmap>& header_image() const { return header_image_; }
  const ValueListPanel& value_panel() const { return *value_panel_; }
  ValueListPanel& value_panel() { return *value_panel_; }
  const ValueChooserBar& value_chooser() const { return *value_chooser_; }
  ValueChooserBar& value_chooser() { return *value_chooser_; }

  // The loaded table, where it came from and how it was read; all three set
  // together by a successful load, absent before the first one.
  const std::optional<Table>& df() const { return document_.df(); }
  const std::optional<std::filesystem::path>& file_path() const { return document_.file_path(); }
  const std::optional<FileKind>& file_type() const { return document_.file_type(); }
  // Groups of the chosen column, in global-id order.
  const std::vector<ValueGroup>& value_groups() const { return *value_groups_; }

  // The file button: asks for a file, starting in the folder of the last
  // file opened (else Documents), and loads it. A cancelled, failed or empty
  // load leaves the window as it was.
  void on_select_file();
  // Loads a file chosen some other way (dropped on the window, named at
  // start) exactly as the file button does after its dialog.
  void load_file(const std::filesystem::path& path);
  // The column combo box: groups the column whose entry reads `column_name`
  // (entries tell repeated labels apart) and shows its groups, clearing
  // every selection. Nothing happens without a table or such an entry.
  void on_column_changed(const QString& column_name);
  // The same for the column at `column` (the entry's index is the column's
  // position, also where two columns carry one label).
  void on_column_chosen(int column);
  // A column chosen in the combo box (from its list, by the wheel while it
  // has the focus, or typed exactly): shows its values unless they are
  // shown already, then puts the focus in the value lists.
  void choose_column(int index);
  // The run button: deletes or keeps the rows of the selected values, as the
  // mode stands now, and saves the result as a new file.
  void on_run();
  // 「条件を読み込む…」: asks for a recipe and lays it over the loaded file:
  // chooses its column, its values and its mode, makes its output format
  // the one the next save offers first, then lists in one dialog how the
  // column's values differ from the recipe's. A recipe that cannot
  // be read, or whose column the file lacks, is refused with its message
  // and changes nothing. The choice stays the user's to change before a run.
  void on_load_recipe();
  // 「条件を保存…」, enabled after a run: saves the recipe of that run, with
  // the format that run was saved in.
  void on_save_recipe();

  // The worker that loads, groups, filters and saves, with its progress
  // dialog; busy while a job runs.
  BackgroundJob& background_job() const { return *job_; }
  void set_table_file_operations(TableFileOperations operations) { file_ops_ = std::move(operations); }

 protected:
  // A file dropped on the window is loaded.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Closing during a job cancels it; the window closes when it has stopped.
  void closeEvent(QCloseEvent* event) override;

 private:
  void init_fonts();
  void init_state();
  void build_ui();
  void build_file_section(QVBoxLayout* main_layout);
  void build_header_illustration(QHBoxLayout* file_row);
  void build_settings_section(QVBoxLayout* main_layout);
  void build_column_selector(QVBoxLayout* settings);
  void build_mode_selector(QVBoxLayout* settings);
  void build_bottom_section(QVBoxLayout* main_layout);
  void set_tab_order();
  // Shows 「ほかのシートも残す」 as keep_other_sheets_box says for the document.
  void update_keep_other_sheets();
  // The search, order and choose-many controls, the summary line and their
  // keyboard shortcuts (Ctrl+A, Ctrl+F).
  void build_value_chooser(QVBoxLayout* settings);
  void update_choice_summary();
  // The status line; `path`, a part of `text`, loses its middle where the
  // line is too short.
  void set_status(const QString& text, const QString& path = {});
  void show_file_facts(const FileFacts& facts);

  struct LoadedFile {
    LoadResult result;
    bool byte_order_mark = false;
    std::optional<GroupedColumn> column;  // the first column, unless the table is empty
  };
  // Reads the file, groups its first column and orders the groups, all on
  // the worker.
  LoadedFile load_in_background(const std::filesystem::path& path, const LoadOptions& options);
  // Takes over a loaded, non-empty table and shows its first column, with
  // that column's groups when they were made beside the load.
  void set_loaded_dataframe(LoadedDocument document, std::optional<GroupedColumn> first_column = std::nullopt);
  // Shows the groups of the column named `column_name`.
  void show_column_groups(const QString& column_name, GroupedColumn grouped);
  // The order the lists show, as a job; nothing when cancelled.
  std::optional<std::vector<std::size_t>> order_in_background(std::shared_ptr<const std::vector<ValueGroup>> groups,
                                                              GroupOrder order);
  // Asks where and, for a text table, in which format to save, writes and
  // confirms with the completion dialog; the format written (the default
  // for a workbook) when the file was written.
  std::optional<TextOutputFormat> save_filtered_dataframe(const Table& filtered_df);
  // The recipe of a run asking for `values` on the shown column, as the mode
  // stands, saved in `format`.
  Recipe recipe_of_run(std::vector<ValueText> values, const TextOutputFormat& format) const;
  // What a run asks for now: the groups chosen in the lists, on top of a
  // loaded recipe's values where one is the condition.
  struct RunRequest {
    GroupChoice choice;
    std::vector<ValueText> values;
  };
  RunRequest run_request() const;

  // Stores the groups and shows them; every selection is cleared.
  void populate_value_listboxes(GroupedColumn grouped);
  // Row labels of the groups selected in the lists.
  std::vector<RowLabel> collect_selected_indices() const;

  const UIConfig ui_;
  std::shared_ptr<DialogProvider> dialogs_;
  TableFileOperations file_ops_;
  BackgroundJob* job_ = nullptr;
  // The combo box entry whose groups the lists show, and its column.
  QString shown_column_;
  std::size_t shown_position_ = 0;
  // What the last run did, for 「条件を保存…」; none before a run of this file.
  std::optional<Recipe> last_run_recipe_;
  // A loaded recipe's chosen values: the condition of every run on the shown
  // column, also for values this file lacks, until another column or file
  // is shown.
  struct RecipeCondition {
    std::vector<ValueText> chosen;
    bool lacks_some = false;  // the column lacks some of them: a run asks even with no group chosen
  };
  std::optional<RecipeCondition> recipe_condition_;

  QFont base_font_;
  QFont small_font_;
  QFont listbox_font_;

  // The open file, replaced as a whole by a successful load only.
  LoadedDocument document_;
  // The format the next save offers first: the default after a load, a
  // loaded recipe's, or the one the last save used.
  TextOutputFormat save_format_;
  // The groups of the shown column stay beside the document, not in it: they
  // change with every column chosen, a grouping that fails or is cancelled
  // keeps the column shown, and the value lists share them.
  std::shared_ptr<const std::vector<ValueGroup>> value_groups_;
  int num_value_columns_ = 0;
  std::optional<QPixmap> header_image_;

  ValueListPanel* value_panel_ = nullptr;
  ElidingLabel* file_label_ = nullptr;
  QLabel* file_info_label_ = nullptr;
  ValueChooserBar* value_chooser_ = nullptr;
  QLabel* choice_summary_label_ = nullptr;
  QComboBox* column_combo_ = nullptr;
  QButtonGroup* mode_group_ = nullptr;
  QPushButton* run_button_ = nullptr;
  QPushButton* load_recipe_button_ = nullptr;
  QPushButton* save_recipe_button_ = nullptr;
  QCheckBox* keep_other_sheets_ = nullptr;  // a workbook's other sheets stay in the saved copy
  ElidingLabel* status_label_ = nullptr;
};

// How 「ほかのシートも残す」 stands for the loaded document: shown only for a
// workbook; where it cannot do what it says, disabled with a tooltip why.
struct KeepOtherSheetsBox {
  bool shown = false;
  bool enabled = true;
  QString tooltip;
};
KeepOtherSheetsBox keep_other_sheets_box(const LoadedDocument& document);

// The header illustration's display height for an image of the given size
// shown `target_width` pixels wide: height x (target_width / width), formed
// in double precision and truncated (97 x 97 at 50 gives 49).
int scaled_header_height(int width, int height, int target_width);

}  // namespace sorvane
