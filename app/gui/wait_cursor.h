#pragma once
// The wait cursor over the whole application while one of these lives; the
// normal one is back on every way out. The one way the window shows it: a
// background job holds one until its progress dialog appears, and filling
// the lists holds one on the window's thread.

#include <QApplication>

namespace sorvane {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace sorvane
