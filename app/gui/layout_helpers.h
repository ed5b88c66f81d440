#pragma once
// Margins around one widget inside a box layout, as the window's layout
// gives them (left, top, right, bottom in pixels).

#include <QMargins>

class QWidget;

namespace sorvane {

// A transparent holder with `margins` around `child`; the holder is what goes
// into the layout.
QWidget* with_margins(QWidget* child, const QMargins& margins);

}  // namespace sorvane
