#include "gui/eliding_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <climits>

namespace sorvane {

ElidingLabel::ElidingLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
  setWordWrap(lines_ > 1);
  setTextFormat(Qt::PlainText);
  // A long text must not widen the window: the label takes the width it is given.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(QFontMetrics(font()).lineSpacing() * lines_ + 2);
}

void ElidingLabel::set_text(const QString& text, const QString& path) {
  full_text_ = text;
  path_ = text.contains(path) ? path : QString();
  setToolTip(text);
  show_fitting_text();
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  show_fitting_text();
}

void ElidingLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    setFixedHeight(QFontMetrics(font()).lineSpacing() * lines_ + 2);
    show_fitting_text();
  }
}

bool ElidingLabel::fits(const QString& text, int width) const {
  const QFontMetrics metrics(font());
  if (lines_ == 1) return metrics.horizontalAdvance(text) <= width;
  const QRect needed = metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text);
  return needed.width() <= width && needed.height() <= metrics.lineSpacing() * lines_;
}

void ElidingLabel::show_fitting_text() {
  const int width = contentsRect().width();
  if (width <= 0 || fits(full_text_, width)) {
    setText(full_text_);
    return;
  }
  const QFontMetrics metrics(font());
  // The widest middle-elided path that fits, found by halving.
  if (!path_.isEmpty()) {
    const qsizetype at = full_text_.indexOf(path_);
    const QString before = full_text_.left(at);
    const QString after = full_text_.mid(at + path_.size());
    const auto with_path_in = [&](int path_width) {
      return before + metrics.elidedText(path_, Qt::ElideMiddle, path_width) + after;
    };
    int low = 0;
    int high = metrics.horizontalAdvance(path_);
    while (low < high) {
      const int mid = (low + high + 1) / 2;
      if (fits(with_path_in(mid), width)) low = mid;
      else high = mid - 1;
    }
    const QString shown = with_path_in(low);
    if (fits(shown, width)) {
      setText(shown);
      return;
    }
  }
  // The longest start of the text that fits with an ellipsis.
  qsizetype low = 0;
  qsizetype high = full_text_.size();
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (fits(full_text_.left(mid) + QChar(0x2026), width)) low = mid;
    else high = mid - 1;
  }
  setText(full_text_.left(low) + QChar(0x2026));
}

}  // namespace sorvane
