#include "gui/value_chooser_bar.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "gui/choice_texts.h"
#include "gui/gui_messages.h"
#include "gui/value_list_panel.h"

namespace sorvane {

ValueChooserBar::ValueChooserBar(const QFont& font, ValueListPanel* panel, QWidget* parent)
    : QWidget(parent), panel_(panel) {
  setObjectName(QStringLiteral("value_chooser_bar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 5);
  row->setSpacing(6);
  const int control_height = QFontMetrics(font).height() + 12;  // as tall as the buttons

  search_field_ = new QLineEdit;
  search_field_->setObjectName(QStringLiteral("value_search"));
  search_field_->setPlaceholderText(gui_messages::search_placeholder());
  search_field_->setClearButtonEnabled(true);
  search_field_->setFont(font);
  search_field_->setMinimumHeight(control_height);
  search_field_->setMinimumWidth(120);
  connect(search_field_, &QLineEdit::textChanged, panel_, &ValueListPanel::set_search_text);
  search_field_->installEventFilter(this);
  needs_values_.push_back(search_field_);
  row->addWidget(search_field_, 1);
  counts_label_ = new QLabel;
  counts_label_->setObjectName(QStringLiteral("value_counts_label"));
  counts_label_->setFont(font);
  // One width whatever it says, so the controls beside it never move while
  // typing; the search field gives up the room.
  counts_label_->setFixedWidth(QFontMetrics(font).horizontalAdvance(gui_messages::no_matching_values()) + 4);
  row->addWidget(counts_label_);
  connect(panel_, &ValueListPanel::shown_changed, this, &ValueChooserBar::show_counts);

  auto* order_label = new QLabel(gui_messages::order_label());
  order_label->setObjectName(QStringLiteral("value_order_label"));
  order_label->setFont(font);
  row->addSpacing(4);
  row->addWidget(order_label);
  order_combo_ = new QComboBox;
  order_combo_->setObjectName(QStringLiteral("value_order"));
  order_combo_->setFont(font);
  order_combo_->setMinimumHeight(control_height);
  const struct {
    QString text;
    GroupOrder order;
  } orders[] = {{gui_messages::first_appearance_order(), GroupOrder::FirstAppearance},
                {gui_messages::most_rows_order(), GroupOrder::MostRows},
                {gui_messages::by_value_order(), GroupOrder::ByValue}};
  for (const auto& order : orders) order_combo_->addItem(order.text, static_cast<int>(order.order));
  connect(order_combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (panel_->set_order(static_cast<GroupOrder>(order_combo_->itemData(index).toInt()))) {
      shown_order_index_ = index;
      return;
    }
    // Cancelled: the box goes back to the order the lists still show.
    const QSignalBlocker quiet(order_combo_);
    order_combo_->setCurrentIndex(shown_order_index_);
  });
  row->addWidget(order_combo_);
  row->addSpacing(4);

  const struct {
    const char* object_name;
    QString text;
    void (ValueListPanel::*command)();
  } buttons[] = {{"select_shown_button", gui_messages::select_shown_button(), &ValueListPanel::select_all_shown},
                 {"clear_choices_button", gui_messages::clear_choices_button(), &ValueListPanel::clear_choices},
                 {"invert_shown_button", gui_messages::invert_shown_button(), &ValueListPanel::invert_shown}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text);
    button->setObjectName(QString::fromLatin1(b.object_name));
    button->setFont(font);
    connect(button, &QPushButton::clicked, panel_, b.command);
    row->addWidget(button);
    needs_values_.push_back(button);
  }
  show_counts();
}

void ValueChooserBar::take_typed_text(const QString& text) {
  search_field_->setFocus(Qt::ShortcutFocusReason);
  search_field_->selectAll();
  search_field_->insert(text);
}

bool ValueChooserBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != search_field_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  switch (key->key()) {
    case Qt::Key_Escape: search_field_->clear(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: panel_->focus_first_shown(); return true;
    default: return false;
  }
}

void ValueChooserBar::focus_search() {
  search_field_->setFocus(Qt::ShortcutFocusReason);
  search_field_->selectAll();
}

void ValueChooserBar::show_counts() {
  counts_label_->setText(value_counts_text(panel_->group_count(), panel_->shown_count(), panel_->search_text()));
  for (QWidget* control : needs_values_) control->setEnabled(panel_->group_count() > 0);
}

void ValueChooserBar::reset_search() {
  const QSignalBlocker quiet(search_field_);
  search_field_->clear();
}

}  // namespace sorvane
