#include "gui/done_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/folder_opener.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"
#include "gui/resource_path.h"

namespace sorvane {

namespace {

// Division rounding toward negative infinity (C++'s / truncates toward 0).
int floor_div(int value, int divisor) {
  const int quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

QPoint centered_position(QPoint master_pos, QSize master_size, QSize size) {
  return {master_pos.x() + floor_div(master_size.width() - size.width(), 2),
          master_pos.y() + floor_div(master_size.height() - size.height(), 2)};
}

DoneDialog::DoneDialog(QWidget* master, const QString& title, const QString& message,
                       std::optional<std::filesystem::path> save_path, std::optional<std::string> image_rel,
                       SizeSpec image_size, int padding, const std::string& bg_color)
    : QDialog(master), save_path_(std::move(save_path)) {
  setObjectName(QStringLiteral("done_dialog"));
  setWindowTitle(title);
  // Blocks every other window until closed; the caller does not wait.
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette surface = palette();
  surface.setColor(QPalette::Window, QColor(to_qstring(bg_color)));
  setPalette(surface);
  setAutoFillBackground(true);

  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(padding, padding, padding, padding);
  content->setSpacing(0);
  content->setSizeConstraint(QLayout::SetFixedSize);  // not resizable in either direction

  if (image_rel) build_picture(*image_rel, image_size);
  if (image_) {
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("done_image_label"));
    picture->setPixmap(*image_);
    content->addWidget(picture, 0, Qt::AlignHCenter);
    content->addSpacing(8);
  }

  auto* text = new QLabel(message);
  text->setObjectName(QStringLiteral("done_message"));
  text->setTextFormat(Qt::PlainText);  // a path holding "<" must show as written
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  content->addWidget(text, 0, Qt::AlignHCenter);
  content->addSpacing(12);

  folder_note_ = new QLabel(to_qstring(gui_messages::folder_not_opened()));
  folder_note_->setObjectName(QStringLiteral("folder_failure_label"));
  folder_note_->setVisible(false);
  content->addWidget(folder_note_);
  folder_field_ = new QLineEdit;
  folder_field_->setObjectName(QStringLiteral("folder_path_field"));
  folder_field_->setReadOnly(true);
  folder_field_->setMinimumWidth(320);
  folder_field_->setVisible(false);
  content->addWidget(folder_field_);
  content->addSpacing(8);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  if (save_path_) {
    auto* folder_button = new QPushButton(gui_messages::open_folder_button());
    folder_button->setObjectName(QStringLiteral("open_folder_button"));
    folder_button->setAutoDefault(false);  // Return closes the dialog, whatever has the focus
    connect(folder_button, &QPushButton::clicked, this, [this] {
      open_folder(*save_path_, [dialog = QPointer<DoneDialog>(this)] {
        if (dialog) dialog->show_folder_path();
      });
    });
    buttons->addWidget(folder_button);
  }
  buttons->addStretch(1);
  auto* ok_button = new QPushButton(QStringLiteral("OK"));
  ok_button->setObjectName(QStringLiteral("ok_button"));
  ok_button->setAutoDefault(false);
  connect(ok_button, &QPushButton::clicked, this, &DoneDialog::close_dialog);
  buttons->addWidget(ok_button);
  content->addLayout(buttons);

  ok_button->setFocus();
  adjustSize();
  center(master);
}

void DoneDialog::build_picture(const std::string& image_rel, SizeSpec image_size) {
  // Optional decoration: any failure leaves the dialog without a picture.
  const QImage image = QImage(resource_path(image_rel)).convertToFormat(QImage::Format_RGBA8888);
  if (image.isNull() || image_size.width <= 0 || image_size.height <= 0) return;
  image_ = QPixmap::fromImage(
      image.scaled(image_size.width, image_size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void DoneDialog::center(const QWidget* master) {
  if (!master) return;
  move(centered_position(master->mapToGlobal(QPoint(0, 0)), master->size(), size()));
}

void DoneDialog::show_folder_path() {
  if (!save_path_) return;
  const QString file = QFileInfo(path_to_qstring(*save_path_)).absoluteFilePath();
  folder_field_->setText(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
  folder_note_->setVisible(true);
  folder_field_->setVisible(true);
  folder_field_->setFocus();
  folder_field_->selectAll();
}

void DoneDialog::close_dialog() {
  // Closing ends the modality; WA_DeleteOnClose then destroys the dialog.
  close();
}

void DoneDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activateWindow();  // the keyboard focus moves to the dialog
}

void DoneDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      close_dialog();
      event->accept();
      return;
    default: QDialog::keyPressEvent(event);
  }
}

}  // namespace sorvane
