#pragma once
// The small modal window that confirms a save: an optional picture, the
// message, "フォルダを開く" when a saved file is given, and "OK". When no
// file manager opens the folder, the dialog says so and shows its path. It blocks
// the whole application while it is open, is centred over its master, and is
// destroyed when it closes; the caller shows it and does not wait.

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/ui_config.h"

class QLabel;
class QLineEdit;

namespace sorvane {

class DoneDialog : public QDialog {
  Q_OBJECT

 public:
  // `image_rel` is resolved with resource_path and shown at exactly
  // `image_size`; a picture that cannot be loaded is simply left out.
  DoneDialog(QWidget* master, const QString& title, const QString& message,
             std::optional<std::filesystem::path> save_path = std::nullopt,
             std::optional<std::string> image_rel = std::nullopt, SizeSpec image_size = {72, 72}, int padding = 16,
             const std::string& bg_color = "#1f1f1f");

  const std::optional<std::filesystem::path>& save_path() const { return save_path_; }
  // The picture at its display size; absent when there is none.
  const std::optional<QPixmap>& image() const { return image_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // Return and Escape close the dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_picture(const std::string& image_rel, SizeSpec image_size);
  void center(const QWidget* master);
  void close_dialog();
  // The file manager did not answer: says so and shows the folder's path,
  // selected, so it can be copied.
  void show_folder_path();

  std::optional<std::filesystem::path> save_path_;
  std::optional<QPixmap> image_;
  QLabel* folder_note_ = nullptr;
  QLineEdit* folder_field_ = nullptr;
};

// Where a dialog of `size` goes over a master whose client area starts at
// `master_pos` and has `master_size`: the differences halved rounding down,
// also when the dialog is the larger (a 1001-wide dialog over 900 at x 100
// goes to x 49).
QPoint centered_position(QPoint master_pos, QSize master_size, QSize size);

}  // namespace sorvane
