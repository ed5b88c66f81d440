#pragma once
// A label that keeps its text within a number of lines of its width, for
// the file line and the status line, whose texts hold paths of any length.
// A path in the text gives up its middle first, so its folder's start and
// the file's name stay in sight ("/home/…/月次/売上_filtered.csv"); a text
// still too long loses its end. Hovering shows the whole text.

#include <QLabel>
#include <QString>

class QResizeEvent;

namespace sorvane {

class ElidingLabel : public QLabel {
 public:
  // Room is kept for `lines` lines, so a long notice never moves the widgets
  // around it.
  explicit ElidingLabel(int lines, QWidget* parent = nullptr);

  // Shows `text`; `path`, where given, is the part of it that loses its
  // middle first.
  void set_text(const QString& text, const QString& path = {});
  const QString& full_text() const { return full_text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void show_fitting_text();
  bool fits(const QString& text, int width) const;

  int lines_;
  QString full_text_;
  QString path_;
};

}  // namespace sorvane
