#pragma once
// The controls above the value lists: the search field 「値を検索」, the order
// choice (出現順 / 件数の多い順 / 値の順) and the choose-many buttons
// 「表示中をすべて選択」「選択を解除」「選択を反転」. Each acts on the panel it is
// made for.

#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

#include "logic/group_order.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace sorvane {

class ValueListPanel;

class ValueChooserBar : public QWidget {
  Q_OBJECT

 public:
  ValueChooserBar(const QFont& font, ValueListPanel* panel, QWidget* parent = nullptr);

  // Text typed in a list: the search field takes the focus, and the text in
  // place of what it held (a new search, not one added to the last).
  void take_typed_text(const QString& text);
  void focus_search();
  // Empties the search field without searching (the panel has just been
  // filled and shows everything).
  void reset_search();

  QLineEdit* search_field() const { return search_field_; }
  QComboBox* order_box() const { return order_combo_; }

 protected:
  // In the search field, Esc empties it, Enter and Down go to the first hit.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "714,612 値", "714,612 値中 12 件" while searching, or
  // 「一致する値はありません」; the search and the choose-many buttons are
  // enabled only while there are values to act on.
  void show_counts();

  ValueListPanel* panel_;
  QLineEdit* search_field_ = nullptr;
  QComboBox* order_combo_ = nullptr;
  QLabel* counts_label_ = nullptr;
  std::vector<QWidget*> needs_values_;  // the search field and the choose-many buttons
  int shown_order_index_ = 0;
};

}  // namespace sorvane
