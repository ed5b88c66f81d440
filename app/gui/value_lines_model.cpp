#include "gui/value_lines_model.h"

#include <string>

#include "common/errors.h"
#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

constexpr std::size_t kMaxCodePoints = 40;
constexpr std::size_t kKeptCodePoints = 37;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `count` code points of UTF-8 text, or npos when
// the text has no more than `limit` code points.
std::size_t cut_position(std::string_view text, std::size_t count, std::size_t limit) {
  std::size_t points = 0;
  std::size_t cut = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation_byte(text[i])) continue;
    if (points == count) cut = i;
    if (++points > limit) return cut;
  }
  return std::string_view::npos;
}

}  // namespace

QString value_display_text(const ValueGroup& group) {
  std::string text = group.value ? text_form(*group.value) : std::string("(空欄)");
  if (const std::size_t cut = cut_position(text, kKeptCodePoints, kMaxCodePoints); cut != std::string::npos) {
    text.resize(cut);
    text += "...";
  }
  text += " (";
  text += std::to_string(group.indices.size());
  text += " 件)";
  return to_qstring(std::string_view(text));
}

ValueLinesModel::ValueLinesModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), groups_(std::make_shared<const std::vector<ValueGroup>>()) {
  if (columns < 1) throw InvalidArgument("値リストの数は 1 以上にしてください: " + std::to_string(columns));
}

void ValueLinesModel::set_groups(std::shared_ptr<const std::vector<ValueGroup>> groups) {
  beginResetModel();
  groups_ = groups ? std::move(groups) : std::make_shared<const std::vector<ValueGroup>>();
  endResetModel();
}

int ValueLinesModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const std::size_t c = static_cast<std::size_t>(columns_);
  return static_cast<int>((groups_->size() + c - 1) / c);
}

int ValueLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ValueLinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::size_t id = static_cast<std::size_t>(index.row()) * static_cast<std::size_t>(columns_) +
                         static_cast<std::size_t>(index.column());
  if (id >= groups_->size()) return QString();
  return value_display_text((*groups_)[id]);
}

Qt::ItemFlags ValueLinesModel::flags(const QModelIndex& index) const {
  // Filler lines stay selectable: selecting one is allowed and contributes nothing.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace sorvane
