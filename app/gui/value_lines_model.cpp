#include "gui/value_lines_model.h"

#include <numeric>
#include <string>

#include "common/errors.h"
#include "gui/choice_texts.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

// A value up to this long is shown whole; the list then elides its middle
// to fit, keeping both ends and the count. A longer one keeps its first and
// last code points, enough for any list width, so laying out a line stays cheap.
constexpr std::size_t kWholeCodePoints = 200;
constexpr std::size_t kHeadCodePoints = 120;
constexpr std::size_t kTailCodePoints = 60;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t code_points(std::string_view text) {
  std::size_t points = 0;
  for (const char c : text) points += is_continuation_byte(c) ? 0u : 1u;
  return points;
}

// Byte offset of code point `index` of UTF-8 text.
std::size_t byte_offset(std::string_view text, std::size_t index) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation_byte(text[i])) continue;
    if (points++ == index) return i;
  }
  return text.size();
}

std::vector<std::size_t> every_id(std::size_t count) {
  std::vector<std::size_t> ids(count);
  std::iota(ids.begin(), ids.end(), std::size_t{0});
  return ids;
}

}  // namespace

QString value_display_text(const ValueGroup& group, std::size_t id, const GroupTexts& texts) {
  std::string text = texts.shown(group, id);
  if (const std::size_t points = code_points(text); points > kWholeCodePoints) {
    const std::size_t head_end = byte_offset(text, kHeadCodePoints);
    const std::size_t tail_start = byte_offset(text, points - kTailCodePoints);
    text = text.substr(0, head_end) + "\u2026" + text.substr(tail_start);
  }
  return to_qstring(std::string_view(text)) + gui_messages::value_line_count(group.indices.size());
}

namespace {

// The longest start (or end) of `text` no wider than `width`, never cutting
// a surrogate pair.
QString fitting_part(const QString& text, const QFontMetrics& metrics, int width, bool from_end) {
  qsizetype low = 0;
  qsizetype high = text.size();
  const auto part = [&](qsizetype n) { return from_end ? text.right(n) : text.left(n); };
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(part(mid)) <= width) low = mid;
    else high = mid - 1;
  }
  if (!from_end && low > 0 && text.at(low - 1).isHighSurrogate()) --low;
  if (from_end && low > 0 && text.at(text.size() - low).isLowSurrogate()) --low;
  return part(low);
}

}  // namespace

QString fit_value_line(const QString& line, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  const qsizetype count_at = line.lastIndexOf(QStringLiteral(" ("));
  if (count_at < 0) return line;
  const QString value = line.left(count_at);
  const QString count = line.mid(count_at);
  const QString ellipsis = QStringLiteral("…");
  const int room = width - metrics.horizontalAdvance(count) - metrics.horizontalAdvance(ellipsis);
  if (room <= 0) return line;  // the list elides it as it can
  const int head_room = room * 2 / 5;
  return fitting_part(value, metrics, head_room, false) + ellipsis +
         fitting_part(value, metrics, room - head_room, true) + count;
}

QString value_tooltip_text(const ValueGroup& group, const GroupTexts& texts) {
  // Rich text, so a long value wraps instead of running off the screen and a
  // value that looks like markup is shown as typed.
  QString value = to_qstring(gui_messages::empty_value());
  if (group.value) {
    const std::string shown = texts.formatted(group);
    const std::string canonical = text_form(*group.value);
    value = to_qstring(shown).toHtmlEscaped();
    if (shown != canonical) value += QStringLiteral("<br>") + to_qstring(canonical).toHtmlEscaped();
  }
  return gui_messages::value_tooltip(value, group.indices.size());
}

ValueLinesModel::ValueLinesModel(int columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      groups_(std::make_shared<const std::vector<ValueGroup>>()),
      texts_(std::make_shared<const GroupTexts>()) {
  if (columns < 1) throw InvalidArgument(gui_messages::bad_value_list_count(columns));
}

void ValueLinesModel::set_groups(std::shared_ptr<const std::vector<ValueGroup>> groups,
                                 std::shared_ptr<const GroupTexts> texts) {
  beginResetModel();
  groups_ = groups ? std::move(groups) : std::make_shared<const std::vector<ValueGroup>>();
  texts_ = texts ? std::move(texts) : std::make_shared<const GroupTexts>();
  shown_ = every_id(groups_->size());
  update_line_count();
  endResetModel();
}

void ValueLinesModel::set_shown(std::vector<std::size_t> shown_ids) {
  beginResetModel();
  shown_ = std::move(shown_ids);
  update_line_count();
  endResetModel();
}

void ValueLinesModel::set_selection(const GroupSelection* selection, const QColor& chosen_bg, const QColor& chosen_fg) {
  selection_ = selection;
  chosen_bg_ = chosen_bg;
  chosen_fg_ = chosen_fg;
  refresh_choices();
}

void ValueLinesModel::refresh_choices() {
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1),
                   {Qt::BackgroundRole, Qt::ForegroundRole, ChosenRole});
}

std::optional<std::size_t> ValueLinesModel::group_id(const QModelIndex& index) const {
  if (!index.isValid()) return std::nullopt;
  const std::size_t position = static_cast<std::size_t>(index.row()) * static_cast<std::size_t>(columns_) +
                               static_cast<std::size_t>(index.column());
  if (position >= shown_.size()) return std::nullopt;
  return shown_[position];
}

void ValueLinesModel::update_line_count() {
  const std::size_t c = static_cast<std::size_t>(columns_);
  line_count_ = static_cast<int>((shown_.size() + c - 1) / c);
}

QModelIndex ValueLinesModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= line_count_ || column >= columns_) return {};
  return createIndex(row, column);
}

int ValueLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : line_count_; }

int ValueLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ValueLinesModel::data(const QModelIndex& index, int role) const {
  const std::optional<std::size_t> id = group_id(index);
  const bool chosen = id && selection_ && selection_->is_chosen(*id);
  switch (role) {
    case Qt::DisplayRole: return id ? value_display_text((*groups_)[*id], *id, *texts_) : QString();
    case Qt::ToolTipRole: return id ? QVariant(value_tooltip_text((*groups_)[*id], *texts_)) : QVariant();
    case Qt::BackgroundRole: return chosen ? QVariant(chosen_bg_) : QVariant();
    case Qt::ForegroundRole: return chosen ? QVariant(chosen_fg_) : QVariant();
    case ChosenRole: return chosen;
    default: return {};
  }
}

Qt::ItemFlags ValueLinesModel::flags(const QModelIndex& index) const {
  // Choosing happens in the panel, by group id; the views select nothing.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace sorvane
