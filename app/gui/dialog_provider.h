#pragma once
// Every modal dialog the filter window shows goes through this interface, so
// tests can script the answers and inspect what was asked. The window gets
// one at construction; QtDialogProvider shows the real Qt dialogs.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/data_io.h"
#include "gui/save_format_choices.h"

class QDialog;
class QWidget;

namespace sorvane {

// What the save dialog is opened with.
struct SaveFileRequest {
  QString title;
  std::filesystem::path initial_folder;
  std::filesystem::path initial_name;
  std::string default_suffix;  // with its dot (".tsv"); appended to a name typed without one
  std::vector<FileFilter> filters;
  std::size_t selected_filter = 0;  // the filter shown first
  // When set, picking filter `index` with `name` in the dialog proposes the
  // file this returns instead, and its default suffix.
  std::function<ProposedName(const std::string& name, std::size_t index)> name_for_filter;
};

// The file the user chose in the save dialog, and under which filter.
struct SaveFileAnswer {
  std::filesystem::path path;
  std::size_t filter = 0;  // an index into the request's filters
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;

  // The chosen file, or nothing when the user cancels. The dialog starts in
  // `initial_folder`.
  virtual std::optional<std::filesystem::path> get_open_file_name(QWidget* parent, const QString& title,
                                                                  const std::vector<FileFilter>& filters,
                                                                  const std::filesystem::path& initial_folder) = 0;
  // The chosen file and filter, or nothing when the user cancels. Whether
  // replacing an existing file is confirmed is left to the dialog itself.
  virtual std::optional<SaveFileAnswer> get_save_file_name(QWidget* parent, const SaveFileRequest& request) = 0;
  virtual void show_error(QWidget* parent, const QString& title, const QString& message) = 0;
  virtual void show_warning(QWidget* parent, const QString& title, const QString& message) = 0;
  // True for yes, false for no.
  virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& message) = 0;
  // Shows a dialog the window has built (the completion dialog) modally over
  // its parent and returns without waiting; the dialog is destroyed when it
  // closes.
  virtual void show_completion_dialog(std::unique_ptr<QDialog> dialog) = 0;
};

// The real dialogs: native file dialogs and Qt message boxes.
class QtDialogProvider : public DialogProvider {
 public:
  std::optional<std::filesystem::path> get_open_file_name(QWidget* parent, const QString& title,
                                                          const std::vector<FileFilter>& filters,
                                                          const std::filesystem::path& initial_folder) override;
  std::optional<SaveFileAnswer> get_save_file_name(QWidget* parent, const SaveFileRequest& request) override;
  void show_error(QWidget* parent, const QString& title, const QString& message) override;
  void show_warning(QWidget* parent, const QString& title, const QString& message) override;
  bool ask_yes_no(QWidget* parent, const QString& title, const QString& message) override;
  void show_completion_dialog(std::unique_ptr<QDialog> dialog) override;
};

// Qt's filter text for (label, patterns) pairs: "CSV (*.csv *.tsv);;...".
// "*.*" becomes "*", one form on every system ("すべてのファイル (*)").
QString qt_filter_text(const std::vector<FileFilter>& filters);
// The same, one string per filter, as QFileDialog names a selected filter.
QStringList qt_filter_texts(const std::vector<FileFilter>& filters);

}  // namespace sorvane
