#include "gui/dialog_provider.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "gui/qt_conversions.h"

namespace sorvane {

QString qt_filter_text(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& filter : filters) {
    QString patterns = to_qstring(filter.patterns);
#ifndef Q_OS_WIN
    if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
#endif
    parts << to_qstring(filter.label) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> QtDialogProvider::get_open_file_name(QWidget* parent, const QString& title,
                                                                          const std::vector<FileFilter>& filters,
                                                                          const std::filesystem::path& initial_folder) {
  const QString chosen =
      QFileDialog::getOpenFileName(parent, title, path_to_qstring(initial_folder), qt_filter_text(filters));
  if (chosen.isEmpty()) return std::nullopt;
  return qstring_to_path(chosen);
}

std::optional<std::filesystem::path> QtDialogProvider::get_save_file_name(QWidget* parent,
                                                                          const SaveFileRequest& request) {
  // An instance rather than the static helper: only it takes a default suffix.
  QFileDialog dialog(parent, request.title, path_to_qstring(request.initial_folder), qt_filter_text(request.filters));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString suffix = to_qstring(request.default_suffix);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(path_to_qstring(request.initial_name));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return qstring_to_path(chosen.front());
}

void QtDialogProvider::show_error(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::critical(parent, title, message);
}

void QtDialogProvider::show_warning(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::warning(parent, title, message);
}

bool QtDialogProvider::ask_yes_no(QWidget* parent, const QString& title, const QString& message) {
  return QMessageBox::question(parent, title, message, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogProvider::show_completion_dialog(std::unique_ptr<QDialog> dialog) {
  if (!dialog) return;
  QDialog* shown = dialog.release();  // owned by Qt from here; deleted on close
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->setWindowModality(Qt::ApplicationModal);
  shown->show();
}

}  // namespace sorvane
