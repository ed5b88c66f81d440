#pragma once
// Enter on a focused push button presses it, as Space does: Qt's buttons
// take Enter only inside dialogs, and a keyboard user expects both keys.

class QWidget;

namespace sorvane {

// For every push button under `root` when called.
void press_buttons_on_enter(QWidget* root);

}  // namespace sorvane
