#include "gui/value_list_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "gui/layout_helpers.h"
#include "gui/qt_conversions.h"
#include "gui/value_lines_model.h"

namespace sorvane {

namespace {

constexpr int kItemPadY = 1;
constexpr int kListPad = 2;

// A list whose requested height is a number of text lines.
class ValueListView : public QListView {
 public:
  ValueListView(int height_rows, QWidget* parent) : QListView(parent), height_rows_(height_rows) {}

  QSize sizeHint() const override {
    const int line = QFontMetrics(font()).height() + 2 * kItemPadY;
    return {QListView::sizeHint().width(), height_rows_ * line + 2 * (frameWidth() + kListPad)};
  }

 private:
  int height_rows_;
};

QString list_style_sheet(const UIConfig& ui) {
  return QStringLiteral(
             "QListView { background-color: %1; color: %2; border: 1px solid %3; border-radius: 0;"
             " padding: %6px; outline: 0; }"
             "QListView::item { padding: %7px 6px; border: none; }"
             "QListView::item:selected { background-color: %4; color: %5; }")
      .arg(to_qstring(ui.listbox_bg), to_qstring(ui.listbox_fg), to_qstring(ui.listbox_highlight),
           to_qstring(ui.listbox_select_bg), to_qstring(ui.listbox_select_fg))
      .arg(kListPad)
      .arg(kItemPadY);
}

}  // namespace

ValueListPanel::ValueListPanel(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font,
                               QWidget* parent)
    : QWidget(parent), model_(new ValueLinesModel(ui.values_columns, this)) {
  build_rows_section(ui, base_font, listbox_font);
}

void ValueListPanel::build_rows_section(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(ui.pad_section_x, 5, ui.pad_section_x, ui.pad_section_y);
  outer->setSpacing(0);

  auto* label = new QLabel(QStringLiteral("列内の値をクリックして選択（もう一度クリックで解除／複数選択可）："));
  label->setObjectName(QStringLiteral("values_label"));
  label->setFont(base_font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  outer->addWidget(with_margins(label, {0, 5, 0, 5}));

  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  outer->addLayout(row, 1);

  auto* container = new QWidget;
  container->setObjectName(QStringLiteral("value_lists"));
  auto* lists = new QHBoxLayout(container);
  // A 5-pixel gap between lists and 5 below them; the gap as layout spacing
  // keeps every list the same width.
  lists->setContentsMargins(0, 0, 0, 5);
  lists->setSpacing(5);
  const QString style = list_style_sheet(ui);
  for (int k = 0; k < ui.values_columns; ++k) {
    auto* view = new ValueListView(ui.listbox_height_rows, nullptr);
    view->setObjectName(QStringLiteral("value_list_%1").arg(k));
    view->setModel(model_);  // each view makes its own selection model
    view->setModelColumn(k);
    view->setSelectionMode(QAbstractItemView::MultiSelection);  // a click toggles, no modifier keys
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);  // keeps a million lines cheap to lay out
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click must not scroll one list on its own, or the lines would no
    // longer face each other.
    view->setAutoScroll(false);
    view->setFont(listbox_font);
    view->setStyleSheet(style);
    view->viewport()->installEventFilter(this);
    lists->addWidget(view, 1);
    value_listboxes_.push_back(view);
  }
  row->addWidget(container, 1);

  value_scrollbar_ = new QScrollBar(Qt::Vertical);
  value_scrollbar_->setObjectName(QStringLiteral("value_scrollbar"));
  value_scrollbar_->setRange(0, 0);
  value_scrollbar_->setEnabled(false);
  row->addWidget(with_margins(value_scrollbar_, {0, 0, 0, 5}));

  connect(value_scrollbar_, &QScrollBar::valueChanged, this, &ValueListPanel::on_scrollbar_scroll);
  const QScrollBar* main_bar = value_listboxes_.front()->verticalScrollBar();
  connect(main_bar, &QScrollBar::valueChanged, this, &ValueListPanel::on_main_listbox_yview);
  connect(main_bar, &QScrollBar::rangeChanged, this, &ValueListPanel::on_main_listbox_range);
}

void ValueListPanel::populate_value_listboxes(std::shared_ptr<const std::vector<ValueGroup>> groups) {
  model_->set_groups(std::move(groups));  // a model reset also clears every selection
  for (QListView* view : value_listboxes_) view->verticalScrollBar()->setValue(0);
}

std::vector<long long> ValueListPanel::selected_global_ids() const {
  const auto columns = static_cast<long long>(model_->columns());
  const auto count = static_cast<long long>(model_->groups().size());
  std::vector<long long> ids;
  std::vector<int> lines;
  for (std::size_t k = 0; k < value_listboxes_.size(); ++k) {
    lines.clear();
    const QModelIndexList selected = value_listboxes_[k]->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
      if (index.column() == static_cast<int>(k)) lines.push_back(index.row());
    }
    std::sort(lines.begin(), lines.end());
    for (const int line : lines) {
      const long long id = line * columns + static_cast<long long>(k);
      if (id < count) ids.push_back(id);  // a selected filler line stands for nothing
    }
  }
  return ids;
}

std::vector<RowLabel> ValueListPanel::collect_selected_indices() const {
  const std::vector<ValueGroup>& groups = model_->groups();
  if (groups.empty()) return {};
  const std::vector<long long> ids = selected_global_ids();
  return collect_indices_by_global_ids(groups, ids);
}

bool ValueListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
  // One line per event whatever its size; the list's own scrolling never runs.
  const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
  if (delta > 0) {
    scroll_all_units(-1);
  } else if (delta < 0) {
    scroll_all_units(1);
  }
  return true;
}

void ValueListPanel::on_scrollbar_scroll(int first_line) {
  for (QListView* view : value_listboxes_) view->verticalScrollBar()->setValue(first_line);
}

void ValueListPanel::on_main_listbox_yview(int first_line) {
  value_scrollbar_->setValue(first_line);
  for (std::size_t k = 1; k < value_listboxes_.size(); ++k) {
    value_listboxes_[k]->verticalScrollBar()->setValue(first_line);
  }
}

void ValueListPanel::on_main_listbox_range(int minimum, int maximum) {
  value_scrollbar_->setPageStep(value_listboxes_.front()->verticalScrollBar()->pageStep());
  value_scrollbar_->setRange(minimum, maximum);
  value_scrollbar_->setEnabled(maximum > minimum);  // nothing to scroll: a dimmed bar
}

void ValueListPanel::scroll_all_units(int units) {
  // The first list last: when it moves it brings the others to its line, as
  // it does for any change of its view.
  for (auto it = value_listboxes_.rbegin(); it != value_listboxes_.rend(); ++it) {
    QScrollBar* bar = (*it)->verticalScrollBar();
    bar->setValue(bar->value() + units);
  }
}

}  // namespace sorvane
