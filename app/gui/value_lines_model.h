#pragma once
// The display lines of the value lists as one table model: column k is list
// k, line l of it shows the group with global id l * columns + k (row-major),
// and cells past the last group are empty filler lines so every list has the
// same length. Texts are made when a line is shown, so filling the lists
// costs nothing per group.

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "logic/row_filter_logic.h"

namespace sorvane {

// "(空欄)" for the missing group, else the value's text form cut to 37 code
// points plus "..." when longer than 40; then " ({rows} 件)".
QString value_display_text(const ValueGroup& group);

class ValueLinesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ValueLinesModel(int columns, QObject* parent = nullptr);

  // Replaces the groups (shared, never copied); views lose their selections.
  void set_groups(std::shared_ptr<const std::vector<ValueGroup>> groups);
  const std::vector<ValueGroup>& groups() const { return *groups_; }
  int columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  int columns_;
  std::shared_ptr<const std::vector<ValueGroup>> groups_;
};

}  // namespace sorvane
