#include "gui/value_list_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "gui/gui_messages.h"
#include "gui/layout_helpers.h"
#include "gui/qt_conversions.h"
#include "gui/value_lines_model.h"
#include "logic/group_order.h"

namespace sorvane {

namespace {

constexpr int kItemPadY = 1;
constexpr int kListPad = 2;
// The item's padding (6 px each side) and the style's own text margins.
constexpr int kTextMargins = 2 * 6 + 10;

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

// Draws a line: chosen lines in the selection colours (the style sheet's
// item rule would paint over the model's colours), then the focus line, a
// frame around the line Space would toggle, while its list has the focus.
class ValueLineDelegate : public QStyledItemDelegate {
 public:
  ValueLineDelegate(QListView* view, const QColor& focus_colour)
      : QStyledItemDelegate(view), view_(view), focus_colour_(focus_colour) {}

  // Fitted here rather than elided by the style, which would cut the middle
  // of the whole line and leave little of a long value's end.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = fit_value_line(option->text, option->fontMetrics, option->rect.width() - kTextMargins);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem line(option);
    if (index.data(ValueLinesModel::ChosenRole).toBool()) {
      painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
      line.palette.setColor(QPalette::Text, index.data(Qt::ForegroundRole).value<QColor>());
    }
    QStyledItemDelegate::paint(painter, line, index);
    if (!view_->hasFocus() || index != view_->currentIndex()) return;
    painter->save();
    painter->setPen(QPen(focus_colour_, 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

 private:
  QListView* view_;
  QColor focus_colour_;
};

QString list_style_sheet(const UIConfig& ui) {
  return QStringLiteral(
             "QListView { background-color: %1; color: %2; border: 1px solid %3; border-radius: 0;"
             " padding: %4px; outline: 0; }"
             "QListView::item { padding: %5px 6px; border: none; }")
      .arg(to_qstring(ui.listbox_bg), to_qstring(ui.listbox_fg), to_qstring(ui.listbox_highlight))
      .arg(kListPad)
      .arg(kItemPadY);
}

}  // namespace

ValueListPanel::ValueListPanel(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font, QWidget* parent)
    : QWidget(parent),
      model_(new ValueLinesModel(ui.values_columns, this)),
      groups_(std::make_shared<const std::vector<ValueGroup>>()) {
  model_->set_selection(&selection_, QColor(to_qstring(ui.listbox_select_bg)),
                        QColor(to_qstring(ui.listbox_select_fg)));
  build_rows_section(ui, base_font, listbox_font);
}

ValueListPanel::~ValueListPanel() = default;

void ValueListPanel::build_rows_section(const UIConfig& ui, const QFont& base_font, const QFont& listbox_font) {
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(ui.pad_section_x, 5, ui.pad_section_x, ui.pad_section_y);
  outer_->setSpacing(0);

  auto* label = new QLabel(gui_messages::value_list_label());
  label->setObjectName(QStringLiteral("values_label"));
  label->setFont(base_font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  outer_->addWidget(with_margins(label, {0, 5, 0, 5}));

  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  outer_->addLayout(row, 1);

  auto* container = new QWidget;
  container->setObjectName(QStringLiteral("value_lists"));
  auto* lists = new QHBoxLayout(container);
  // A 5-pixel gap between lists and 5 below them; the gap as layout spacing
  // keeps every list the same width.
  lists->setContentsMargins(0, 0, 0, 5);
  lists->setSpacing(5);
  const QString style = list_style_sheet(ui);
  const QColor focus_colour(to_qstring(ui.listbox_fg));
  for (int k = 0; k < ui.values_columns; ++k) {
    auto* view = new ValueListView(ui.listbox_height_rows, nullptr);
    view->setObjectName(QStringLiteral("value_list_%1").arg(k));
    view->setModel(model_);
    view->setModelColumn(k);
    // Choices live in the panel, by group id; the views select nothing, so
    // no key can select a line behind the user's back.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);  // keeps a million lines cheap to lay out
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click must not scroll one list on its own, or the lines would no
    // longer face each other.
    view->setAutoScroll(false);
    // A line wider than its list loses its middle, not its row count.
    view->setTextElideMode(Qt::ElideMiddle);
    view->setFont(listbox_font);
    view->setStyleSheet(style);
    view->setItemDelegate(new ValueLineDelegate(view, focus_colour));
    view->installEventFilter(this);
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

void ValueListPanel::add_above_lists(QWidget* widget) { outer_->insertWidget(1, widget); }

void ValueListPanel::populate_value_listboxes(std::shared_ptr<const std::vector<ValueGroup>> groups,
                                              std::optional<std::vector<std::size_t>> ordered_ids,
                                              std::shared_ptr<const GroupTexts> texts) {
  groups_ = groups ? std::move(groups) : std::make_shared<const std::vector<ValueGroup>>();
  texts_ = std::move(texts);
  selection_.reset(*groups_);
  search_index_ = make_search_index_in_background(groups_, texts_);
  search_text_.clear();
  ordered_ids_ =
      ordered_ids && ordered_ids->size() == groups_->size() ? std::move(*ordered_ids) : display_order(*groups_, order_);
  model_->set_groups(groups_, texts_);
  refill();
  emit choices_changed();
}

void ValueListPanel::set_search_text(const QString& query) {
  if (query == search_text_) return;
  search_text_ = query;
  refill();
}

bool ValueListPanel::set_order(GroupOrder order) {
  if (order == order_) return true;
  std::optional<std::vector<std::size_t>> ordered =
      order_runner_ ? order_runner_(groups_, order) : display_order(*groups_, order);
  if (!ordered) return false;
  order_ = order;
  ordered_ids_ = std::move(*ordered);
  refill();
  return true;
}

std::size_t ValueListPanel::shown_count() const { return model_->shown_ids().size(); }

void ValueListPanel::refill() {
  std::vector<std::size_t> shown;
  if (fold_for_search(search_text_).isEmpty()) {
    shown = ordered_ids_;
  } else {
    if (!search_index_.valid()) search_index_ = make_search_index_in_background(groups_, texts_);
    shown = search_index_.get()->filter(ordered_ids_, search_text_);
  }
  // Typing on often leaves the same values shown ("株" then "株式"); the
  // lists then stay as they are instead of being laid out again.
  if (shown != model_->shown_ids()) model_->set_shown(std::move(shown));
  scroll_all_to(0);
  emit shown_changed();
}

void ValueListPanel::select_all_shown() {
  selection_.choose_all(model_->shown_ids());
  after_choices_changed();
}

void ValueListPanel::clear_choices() {
  selection_.clear();
  after_choices_changed();
}

void ValueListPanel::invert_shown() {
  selection_.invert(model_->shown_ids());
  after_choices_changed();
}

void ValueListPanel::toggle_group(std::size_t id) {
  selection_.toggle(id);
  after_choices_changed();
}

void ValueListPanel::set_choices(std::span<const long long> ids) {
  selection_.clear();
  for (const long long id : ids)
    if (id >= 0) selection_.set_chosen(static_cast<std::size_t>(id), true);
  after_choices_changed();
}

void ValueListPanel::after_choices_changed() {
  model_->refresh_choices();
  emit choices_changed();
}

std::vector<long long> ValueListPanel::selected_global_ids() const { return selection_.chosen_ids(); }

std::vector<RowLabel> ValueListPanel::collect_selected_indices() const {
  if (groups_->empty()) return {};
  const std::vector<long long> ids = selected_global_ids();
  return collect_indices_by_global_ids(*groups_, ids);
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

void ValueListPanel::scroll_all_to(int first_line) {
  for (auto it = value_listboxes_.rbegin(); it != value_listboxes_.rend(); ++it) {
    (*it)->verticalScrollBar()->setValue(first_line);
  }
}

}  // namespace sorvane
