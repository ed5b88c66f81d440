#pragma once
// The value lists: num_value_columns list views side by side over one
// shared ValueLinesModel, one shared scrollbar that drives them all, and
// wheel scrolling of exactly one line per event over any list. Each list
// keeps its own selection; every click toggles a line.

#include <QFont>
#include <QWidget>
#include <memory>
#include <vector>

#include "gui/ui_config.h"
#include "logic/row_filter_logic.h"

class QListView;
class QScrollBar;

namespace sorvane {

class ValueLinesModel;

class ValueListPanel : public QWidget {
  Q_OBJECT

 public:
  ValueListPanel(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font, QWidget* parent = nullptr);

  // Clears every list and its selection, then shows the groups row-major.
  void populate_value_listboxes(std::shared_ptr<const std::vector<ValueGroup>> groups);
  // Global ids of the selected lines, list by list, lines ascending; filler
  // lines are skipped.
  std::vector<long long> selected_global_ids() const;
  // Row labels of the selected groups (through collect_indices_by_global_ids).
  std::vector<RowLabel> collect_selected_indices() const;

  const std::vector<QListView*>& value_listboxes() const { return value_listboxes_; }
  QScrollBar* value_scrollbar() const { return value_scrollbar_; }
  const ValueLinesModel& model() const { return *model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_rows_section(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font);
  void on_scrollbar_scroll(int first_line);
  void on_main_listbox_yview(int first_line);
  void on_main_listbox_range(int minimum, int maximum);
  void scroll_all_units(int units);

  ValueLinesModel* model_ = nullptr;
  std::vector<QListView*> value_listboxes_;
  QScrollBar* value_scrollbar_ = nullptr;
};

}  // namespace sorvane
