#pragma once
// The display lines of the value lists as one table model: column k is list
// k, and line l of it shows the group at position l * columns + k of the
// shown ids (row-major); cells past the last shown group are empty filler
// lines so every list has the same length. The shown ids are every group in
// global-id order until a search or another order narrows or reorders them.
// Texts are made when a line is shown, so filling the lists costs nothing
// per group. Chosen groups (a GroupSelection, kept by id) are drawn in the
// selection colours.

#include <QAbstractTableModel>
#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "logic/group_selection.h"
#include "logic/group_texts.h"
#include "logic/row_filter_logic.h"

namespace sorvane {

// The group's text as `texts` makes it for the group with that id ("(空欄)"
// for the missing group, a value in its first cell's number format, line
// breaks as ⏎, the plain value added where two would read alike), then
// " ({rows} 件)". A
// value longer than 200 code points keeps its first 120 and last 60 with
// "…" between; the list elides the middle of a line wider than itself, so
// both ends of a value and its count stay in sight.
QString value_display_text(const ValueGroup& group, std::size_t id, const GroupTexts& texts = {});
// A line fitted to `width` pixels: the count always whole, the value cut in
// its middle when too wide, keeping more of its end than of its start (where
// long values that differ mostly differ). Unchanged when it fits.
QString fit_value_line(const QString& line, const QFontMetrics& metrics, int width);

// The line's tooltip: the whole value as shown (escaped, line breaks kept),
// its text form under it where that differs, and its row count.
QString value_tooltip_text(const ValueGroup& group, const GroupTexts& texts = {});

class ValueLinesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // True on a line whose group is chosen.
  static constexpr int ChosenRole = Qt::UserRole + 1;

  explicit ValueLinesModel(int columns, QObject* parent = nullptr);

  // Replaces the groups (shared, never copied) and shows all of them in
  // global-id order, their values as `texts` shows them.
  void set_groups(std::shared_ptr<const std::vector<ValueGroup>> groups,
                  std::shared_ptr<const GroupTexts> texts = nullptr);
  // Shows these groups, in this order.
  void set_shown(std::vector<std::size_t> shown_ids);
  // Where the chosen groups are read from, and how they are drawn.
  void set_selection(const GroupSelection* selection, const QColor& chosen_bg, const QColor& chosen_fg);
  // Redraws every line after choices changed.
  void refresh_choices();

  const std::vector<ValueGroup>& groups() const { return *groups_; }
  const std::vector<std::size_t>& shown_ids() const { return shown_; }
  int columns() const { return columns_; }
  // The global id of the group on a line; absent for a filler line.
  std::optional<std::size_t> group_id(const QModelIndex& index) const;

  // Without the base class's checks through rowCount and columnCount: a list
  // lays itself out by asking for every line's index, a million of them.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void update_line_count();

  int columns_;
  std::shared_ptr<const std::vector<ValueGroup>> groups_;
  std::shared_ptr<const GroupTexts> texts_;
  std::vector<std::size_t> shown_;
  int line_count_ = 0;  // ceil(shown / columns)
  const GroupSelection* selection_ = nullptr;
  QColor chosen_bg_;
  QColor chosen_fg_;
};

}  // namespace sorvane
