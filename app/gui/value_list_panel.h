#pragma once
// The value lists: num_value_columns list views side by side over one
// shared ValueLinesModel, one shared scrollbar that drives them all, and
// wheel scrolling of exactly one line per event over any list.
//
// Choices are kept by group id (GroupSelection), not by line, so they
// survive a search that hides them and another order. Only a click (each
// click toggles its line), Space (toggles the line with the focus line) and
// the choose-many commands change them; every other key moves through the
// lists or, when it types text, is handed on (text_typed).

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/ui_config.h"
#include "gui/value_search.h"
#include "logic/group_order.h"
#include "logic/group_selection.h"
#include "logic/row_filter_logic.h"

class QKeyEvent;
class QListView;
class QMouseEvent;
class QScrollBar;
class QVBoxLayout;

namespace sorvane {

class ValueLinesModel;

class ValueListPanel : public QWidget {
  Q_OBJECT

 public:
  ValueListPanel(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font, QWidget* parent = nullptr);
  ~ValueListPanel() override;

  // Takes new groups: every choice is forgotten and the search emptied; the
  // chosen order stays (`ordered_ids`, when the caller has put them in it
  // already). The lists show the groups from the top, their values as
  // `texts` shows them (a workbook column's number formats); a search finds
  // a value by that text and by its text form.
  void populate_value_listboxes(std::shared_ptr<const std::vector<ValueGroup>> groups,
                                std::optional<std::vector<std::size_t>> ordered_ids = std::nullopt,
                                std::shared_ptr<const GroupTexts> texts = nullptr);
  // Shows only the groups whose text contains `query` (folded); choices of
  // hidden groups stay.
  void set_search_text(const QString& query);
  const QString& search_text() const { return search_text_; }
  // False when the ordering was cancelled: the lists keep the order they had.
  bool set_order(GroupOrder order);
  GroupOrder order() const { return order_; }
  // How the groups are put in an order: by default here, on the window's
  // thread; the window runs it as a background job. Nothing means cancelled.
  using OrderRunner = std::function<std::optional<std::vector<std::size_t>>(
      std::shared_ptr<const std::vector<ValueGroup>> groups, GroupOrder order)>;
  void set_order_runner(OrderRunner runner) { order_runner_ = std::move(runner); }

  // Every group, and those the search shows.
  std::size_t group_count() const { return groups_->size(); }
  std::size_t shown_count() const;

  // The choose-many commands: every shown group, none at all, and each shown
  // group flipped.
  void select_all_shown();
  void clear_choices();
  void invert_shown();
  // Toggles one group, as a click on its line does.
  void toggle_group(std::size_t id);
  // Chooses exactly the given groups (a recipe's choice), in one change.
  void set_choices(std::span<const long long> ids);

  const GroupSelection& selection() const { return selection_; }
  // Chosen global ids, ascending.
  std::vector<long long> selected_global_ids() const;
  // Row labels of the chosen groups (through collect_indices_by_global_ids).
  std::vector<RowLabel> collect_selected_indices() const;

  // Puts the focus frame on the first value shown (the first hit of a
  // search); false when none is shown.
  bool focus_first_shown();

  // Places a widget between the panel's label and the lists.
  void add_above_lists(QWidget* widget);

  const std::vector<QListView*>& value_listboxes() const { return value_listboxes_; }
  QScrollBar* value_scrollbar() const { return value_scrollbar_; }
  const ValueLinesModel& model() const { return *model_; }

 signals:
  // A click, Space or a choose-many command changed the choices.
  void choices_changed();
  // Text typed while a list had the focus; it belongs in the search field.
  void text_typed(const QString& text);
  // Other groups are shown (new groups, a search).
  void shown_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_rows_section(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font);
  void on_scrollbar_scroll(int first_line);
  void on_main_listbox_yview(int first_line);
  void on_main_listbox_range(int minimum, int maximum);
  void scroll_all_units(int units);
  void scroll_all_to(int first_line);
  // Shows the current order narrowed by the current search, from the top.
  void refill();
  void after_choices_changed();

  // Keyboard and mouse on the lists (value_list_input.cpp).
  bool handle_key(std::size_t list, QKeyEvent* key);
  bool handle_press(std::size_t list, QMouseEvent* press);
  // Puts the focus line on `line` of `list` and scrolls all lists so it is seen.
  void move_focus_line(std::size_t list, int line);
  std::optional<std::size_t> list_of(QObject* watched, bool viewport) const;

  ValueLinesModel* model_ = nullptr;
  QVBoxLayout* outer_ = nullptr;
  std::vector<QListView*> value_listboxes_;
  QScrollBar* value_scrollbar_ = nullptr;

  std::shared_ptr<const std::vector<ValueGroup>> groups_;
  std::shared_ptr<const GroupTexts> texts_;
  GroupSelection selection_;
  GroupOrder order_ = GroupOrder::FirstAppearance;
  std::vector<std::size_t> ordered_ids_;  // every group in the current order
  OrderRunner order_runner_;
  QString search_text_;
  std::shared_future<std::shared_ptr<const ValueSearchIndex>> search_index_;  // folded once per grouping
};

}  // namespace sorvane
