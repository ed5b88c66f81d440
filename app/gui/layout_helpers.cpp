#include "gui/layout_helpers.h"

#include <QVBoxLayout>
#include <QWidget>

namespace sorvane {

QWidget* with_margins(QWidget* child, const QMargins& margins) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(margins);
  layout->setSpacing(0);
  layout->addWidget(child);
  // The holder takes the child's size policy so stretching works through it.
  holder->setSizePolicy(child->sizePolicy());
  return holder;
}

}  // namespace sorvane
