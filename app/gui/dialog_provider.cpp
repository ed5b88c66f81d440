#include "gui/dialog_provider.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "gui/file_dialog_start.h"
#include "gui/qt_conversions.h"

namespace sorvane {

QStringList qt_filter_texts(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& filter : filters) {
    QString patterns = to_qstring(filter.patterns);
    // "*" takes every file everywhere; "*.*" would hide names without a dot
    // outside Windows.
    if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
    parts << to_qstring(filter.label) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return parts;
}

QString qt_filter_text(const std::vector<FileFilter>& filters) {
  return qt_filter_texts(filters).join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> QtDialogProvider::get_open_file_name(QWidget* parent, const QString& title,
                                                                          const std::vector<FileFilter>& filters,
                                                                          const std::filesystem::path& initial_folder) {
  const FileDialogStart start = file_dialog_start(path_to_qstring(initial_folder), QString(), native_path_style());
  const QString chosen = QFileDialog::getOpenFileName(parent, title, start.folder, qt_filter_text(filters));
  if (chosen.isEmpty()) return std::nullopt;
  return qstring_to_path(chosen);
}

namespace {

QString without_dot(const std::string& suffix) {
  QString text = to_qstring(suffix);
  if (text.startsWith(QLatin1Char('.'))) text.remove(0, 1);
  return text;
}

}  // namespace

std::optional<SaveFileAnswer> QtDialogProvider::get_save_file_name(QWidget* parent, const SaveFileRequest& request) {
  // An instance rather than the static helper: only it takes a default
  // suffix and tells of a change of filter while it is open.
  const QStringList filters = qt_filter_texts(request.filters);
  const FileDialogStart start = file_dialog_start(path_to_qstring(request.initial_folder),
                                                  path_to_qstring(request.initial_name), native_path_style());
  QFileDialog dialog(parent, request.title, start.folder, filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(without_dot(request.default_suffix));
  if (request.selected_filter < static_cast<std::size_t>(filters.size()))
    dialog.selectNameFilter(filters[static_cast<qsizetype>(request.selected_filter)]);
  dialog.selectFile(start.name);

  std::size_t chosen_filter = request.selected_filter;
  QString proposed = start.name;
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype index = filters.indexOf(filter);
    if (index < 0) return;
    chosen_filter = static_cast<std::size_t>(index);
    if (!request.name_for_filter) return;
    // The name in the dialog now (the user may have typed one); a native
    // dialog may not tell it before it closes, and then the last proposal is.
    const QFileInfo typed(dialog.selectedFiles().value(0));
    const QString name = typed.fileName().isEmpty() || typed.isDir() ? proposed : typed.fileName();
    const ProposedName next = request.name_for_filter(name.toStdString(), chosen_filter);
    proposed = file_dialog_start(start.folder, to_qstring(next.name), native_path_style()).name;
    dialog.setDefaultSuffix(without_dot(next.default_suffix));
    show_name_in_dialog(dialog, proposed);
  });

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  const qsizetype shown_filter = filters.indexOf(dialog.selectedNameFilter());
  if (shown_filter >= 0) chosen_filter = static_cast<std::size_t>(shown_filter);
  return SaveFileAnswer{qstring_to_path(chosen.front()), chosen_filter};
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
