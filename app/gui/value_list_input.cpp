// Keyboard and mouse on the value lists. No key selects a line by itself:
// Space toggles the line with the focus line, Ctrl+A chooses every shown
// value, arrows and Page Up/Down, Home and End move the focus line (and all
// lists together), typed text goes to the search field, and every other
// plain key is swallowed so the views' own handling (which would jump to a
// line matching typed text) never runs.

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "gui/value_lines_model.h"
#include "gui/value_list_panel.h"

namespace sorvane {

namespace {

bool types_text(const QKeyEvent* key) {
  const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (key->modifiers() & commands) return false;
  const QString text = key->text();
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

std::optional<std::size_t> ValueListPanel::list_of(QObject* watched, bool viewport) const {
  for (std::size_t k = 0; k < value_listboxes_.size(); ++k) {
    const QObject* target =
        viewport ? static_cast<QObject*>(value_listboxes_[k]->viewport()) : static_cast<QObject*>(value_listboxes_[k]);
    if (target == watched) return k;
  }
  return std::nullopt;
}

bool ValueListPanel::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      if (!list_of(watched, true)) break;
      // One line per event whatever its size; the list's own scrolling never runs.
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta > 0) {
        scroll_all_units(-1);
      } else if (delta < 0) {
        scroll_all_units(1);
      }
      return true;
    }
    case QEvent::MouseButtonPress:
      if (const auto k = list_of(watched, true)) return handle_press(*k, static_cast<QMouseEvent*>(event));
      break;
    case QEvent::MouseButtonDblClick:
      // Its second press has already toggled the line again.
      if (list_of(watched, true)) return true;
      break;
    case QEvent::KeyPress:
      if (const auto k = list_of(watched, false)) return handle_key(*k, static_cast<QKeyEvent*>(event));
      break;
    case QEvent::InputMethod: {
      // Text composed with an input method goes to the search field too.
      if (!list_of(watched, false)) break;
      const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
      if (!text.isEmpty()) emit text_typed(text);
      return true;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

bool ValueListPanel::handle_press(std::size_t list, QMouseEvent* press) {
  if (press->button() != Qt::LeftButton) return true;
  QListView* view = value_listboxes_[list];
  view->setFocus(Qt::MouseFocusReason);
  const QModelIndex index = view->indexAt(press->position().toPoint());
  if (!index.isValid()) return true;
  view->setCurrentIndex(index);
  // Every press toggles, however quickly it follows the last one, so a
  // double click leaves the line as it was.
  if (const auto id = model_->group_id(index)) toggle_group(*id);
  return true;
}

bool ValueListPanel::handle_key(std::size_t list, QKeyEvent* key) {
  if (key->matches(QKeySequence::SelectAll)) {
    select_all_shown();
    return true;
  }
  QListView* view = value_listboxes_[list];
  const QModelIndex current = view->currentIndex();
  const int first = value_listboxes_.front()->verticalScrollBar()->value();
  const int page = std::max(1, value_listboxes_.front()->verticalScrollBar()->pageStep());
  const int columns = static_cast<int>(value_listboxes_.size());
  int line = current.isValid() ? current.row() : first;
  int target_list = static_cast<int>(list);

  switch (key->key()) {
    case Qt::Key_Space:
      if (current.isValid()) {
        if (const auto id = model_->group_id(current)) toggle_group(*id);
      }
      return true;
    case Qt::Key_Up: --line; break;
    case Qt::Key_Down: ++line; break;
    case Qt::Key_Left:
      // Groups run row-major, so left and right walk them in reading order.
      if (target_list > 0) {
        --target_list;
      } else if (line > 0) {
        target_list = columns - 1;
        --line;
      }
      break;
    case Qt::Key_Right:
      if (target_list < columns - 1) {
        ++target_list;
      } else if (line + 1 < model_->rowCount()) {
        target_list = 0;
        ++line;
      }
      break;
    case Qt::Key_PageUp:
      line -= page;
      scroll_all_to(first - page);
      break;
    case Qt::Key_PageDown:
      line += page;
      scroll_all_to(first + page);
      break;
    case Qt::Key_Home: line = 0; break;
    case Qt::Key_End: line = model_->rowCount() - 1; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;  // moving the focus between widgets
    default:
      if (types_text(key)) {
        emit text_typed(key->text());
        return true;
      }
      // The window's shortcuts were matched before the key got here; any
      // other key does nothing.
      return true;
  }
  move_focus_line(static_cast<std::size_t>(target_list), line);
  return true;
}

bool ValueListPanel::focus_first_shown() {
  if (model_->rowCount() == 0) return false;
  scroll_all_to(0);
  move_focus_line(0, 0);
  return true;
}

void ValueListPanel::move_focus_line(std::size_t list, int line) {
  const int lines = model_->rowCount();
  if (lines == 0) return;
  line = std::clamp(line, 0, lines - 1);
  QListView* view = value_listboxes_[list];
  view->setFocus(Qt::OtherFocusReason);
  view->setCurrentIndex(model_->index(line, static_cast<int>(list)));

  const QScrollBar* main_bar = value_listboxes_.front()->verticalScrollBar();
  const int first = main_bar->value();
  const int page = std::max(1, main_bar->pageStep());
  if (line < first) {
    scroll_all_to(line);
  } else if (line >= first + page) {
    scroll_all_to(line - page + 1);
  }
}

}  // namespace sorvane
