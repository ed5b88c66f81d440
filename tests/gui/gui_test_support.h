#pragma once
// Shared pieces of the window tests: a scripted dialog provider that records
// what was asked, and small groups and pictures. Linking it also gives every
// test the application object (SorvaneApp's own class).

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/dialog_provider.h"
#include "logic/row_filter_logic.h"
#include "support/temp_folder.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace sorvane::test {

// True in a Windows build running under Wine, whose system services (the
// collation tables, say) differ from Windows' own.
bool running_under_wine();

// The child widget named `name`; the test fails where there is none.
template <typename W>
W* named_child(const QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

struct AskedBox {
  std::string kind;  // "error", "warning", "question"
  QString title;
  QString message;
};

class ScriptedDialogs : public DialogProvider {
 public:
  std::optional<std::filesystem::path> get_open_file_name(QWidget*, const QString& title,
                                                          const std::vector<FileFilter>& filters,
                                                          const std::filesystem::path& initial_folder) override;
  std::optional<SaveFileAnswer> get_save_file_name(QWidget*, const SaveFileRequest& request) override;
  void show_error(QWidget*, const QString& title, const QString& message) override;
  void show_warning(QWidget*, const QString& title, const QString& message) override;
  bool ask_yes_no(QWidget*, const QString& title, const QString& message) override;
  void show_completion_dialog(std::unique_ptr<QDialog> dialog) override;

  std::vector<AskedBox> boxes;
  std::vector<QString> open_titles;
  std::vector<std::vector<FileFilter>> open_filters;
  std::vector<std::filesystem::path> open_folders;
  std::vector<SaveFileRequest> save_requests;
  // Owned by their parent window (and gone once closed); never shown here.
  std::vector<QPointer<QDialog>> completion_dialogs;
  std::optional<std::filesystem::path> next_open_answer;
  // The save dialog answers next_save_answer, or with next_save_proposal
  // the file it proposed; next_save_filter picks that filter first (as a
  // user does, which may change the proposed name), else the one shown.
  std::optional<std::filesystem::path> next_save_answer;
  bool next_save_proposal = false;
  std::optional<std::size_t> next_save_filter;
  // The names the dialog proposed after each pick of a filter.
  std::vector<ProposedName> proposed_names;
  bool next_question_answer = false;
};

// Groups with the given values (nullopt: the missing group) and row counts;
// row labels run on from 0 across the groups.
std::vector<ValueGroup> make_groups(const std::vector<std::pair<std::optional<std::string>, int>>& cases);
// n groups valued "v0", "v1", ... with one row each.
std::vector<ValueGroup> numbered_groups(int n);

// A test folder as Qt names it, or the file `name` inside it.
QString qt_path(const TempFolder& folder);
QString qt_path(const TempFolder& folder, const QString& name);

// Settings of this test only, in a folder of its own, on Windows too, where
// the native settings are the registry all tests share (the window keeps its
// settings in the default format). Declared before the window, so that the
// window is gone before the native settings come back.
class PrivateSettings {
 public:
  PrivateSettings();
  ~PrivateSettings();
  PrivateSettings(const PrivateSettings&) = delete;
  PrivateSettings& operator=(const PrivateSettings&) = delete;
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
};

// A folder beside the test executable, where resource_path looks, removed
// when the object goes.
class ResourceFolder {
 public:
  ResourceFolder();
  // Writes a width x height PNG and returns its path relative to the
  // resource folder.
  std::string write_png(const QString& name, int width, int height) const;
  std::string relative(const QString& name) const;

 private:
  TempFolder folder_;
};

}  // namespace sorvane::test
