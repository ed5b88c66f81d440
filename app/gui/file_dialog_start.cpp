#include "gui/file_dialog_start.h"

namespace sorvane {
namespace {

// The length of the root a path starts with ("/", "Z:/", "//"), in "/" form.
qsizetype root_length(const QString& path, PathStyle style) {
  if (style == PathStyle::Windows && path.size() >= 2 && path[0].isLetter() && path[1] == QLatin1Char(':'))
    return path.size() >= 3 && path[2] == QLatin1Char('/') ? 3 : 2;
  if (style == PathStyle::Windows && path.startsWith(QLatin1String("//"))) return 2;  // a share
  return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

QString without_trailing_separators(QString path, PathStyle style) {
  const qsizetype root = root_length(path, style);
  while (path.size() > root && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

FileDialogStart file_dialog_start(const QString& folder, const QString& name, PathStyle style) {
  const bool windows = style == PathStyle::Windows;
  // Worked on in "/" form, which both styles read as a separator.
  QString dir = windows ? QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')) : folder;
  QString file = windows ? QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')) : name;

  const qsizetype cut = file.lastIndexOf(QLatin1Char('/'));
  if (cut >= 0) {
    const QString own = file.left(cut + 1);
    file = file.mid(cut + 1);
    if (root_length(own, style) > 0 || dir.isEmpty()) dir = own;
    else dir = without_trailing_separators(dir, style) + QLatin1Char('/') + own;
  }
  dir = without_trailing_separators(dir, style);
  if (windows) dir.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return {dir, file};
}

}  // namespace sorvane
