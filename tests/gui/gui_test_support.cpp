/*
 * Supplies what the window tests run on: one application object around all tests, scripted
 * dialogs, value groups, private settings and pictures. The window calls ScriptedDialogs as its
 * dialog provider; each call records what it was given and, where an answer is due, returns the
 * one the test set beforehand. Answers are not used up and records are not cleared, so both last
 * until the test changes them. Settings and pictures go into folders owned by the object that made
 * them.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/utf8_path.h"
#include "gui/qt_conversions.h"
#include "program/row_filter_application.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace sorvane::test {

namespace {

// The application object lives from before the first test to after the
// last; a function-local static would be destroyed after Qt's own globals.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<RowFilterApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // Qt keeps using argc and argv for as long as the application lives, so they are members
  // declared before app_ and outlive it.
  int argc_ = 1;
  char name_[18] = "sorvane_gui_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<RowFilterApplication> app_;
};

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const application_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

std::optional<std::filesystem::path> ScriptedDialogs::get_open_file_name(QWidget*, const QString& title,
                                                                         const std::vector<FileFilter>& filters,
                                                                         const std::filesystem::path& initial_folder) {
  open_titles.push_back(title);
  open_filters.push_back(filters);
  open_folders.push_back(initial_folder);
  return next_open_answer;
}

std::optional<SaveFileAnswer> ScriptedDialogs::get_save_file_name(QWidget*, const SaveFileRequest& request) {
  save_requests.push_back(request);
  const std::size_t filter = next_save_filter.value_or(request.selected_filter);
  std::filesystem::path proposal = request.initial_name;
  // Only a scripted pick renames the proposal; otherwise the requested name stands.
  if (next_save_filter && request.name_for_filter) {
    proposed_names.push_back(request.name_for_filter(utf8_path(proposal), filter));
    proposal = path_from_utf8(proposed_names.back().name);
  }
  // Wins over next_save_answer when both are set.
  if (next_save_proposal) return SaveFileAnswer{request.initial_folder / proposal, filter};
  if (!next_save_answer) return std::nullopt;
  return SaveFileAnswer{*next_save_answer, filter};
}

void ScriptedDialogs::show_error(QWidget*, const QString& title, const QString& message) {
  boxes.push_back({"error", title, message});
}

void ScriptedDialogs::show_warning(QWidget*, const QString& title, const QString& message) {
  boxes.push_back({"warning", title, message});
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& message) {
  boxes.push_back({"question", title, message});
  return next_question_answer;
}

void ScriptedDialogs::show_completion_dialog(std::unique_ptr<QDialog> dialog) {
  // From here the dialog's parent must delete it; the stored QPointer turns null when that
  // happens.
  completion_dialogs.emplace_back(dialog.release());
}

std::vector<ValueGroup> make_groups(const std::vector<std::pair<std::optional<std::string>, int>>& cases) {
  std::vector<ValueGroup> groups;
  // Runs on across groups: row counts 2 and 1 give the labels 0, 1 and then 2.
  RowLabel next = 0;
  for (const auto& [value, rows] : cases) {
    std::vector<RowLabel> labels;
    for (int i = 0; i < rows; ++i) labels.push_back(next++);
    ValueGroup group;
    if (value) group.value = Value(*value);
    group.indices = RowLabels(std::move(labels));
    groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<ValueGroup> numbered_groups(int n) {
  std::vector<std::pair<std::optional<std::string>, int>> cases;
  for (int i = 0; i < n; ++i) cases.emplace_back("v" + std::to_string(i), 1);
  return make_groups(cases);
}

QString qt_path(const TempFolder& folder) { return path_to_qstring(folder.path()); }

QString qt_path(const TempFolder& folder, const QString& name) { return qt_path(folder) + QLatin1Char('/') + name; }

PrivateSettings::PrivateSettings() {
  // Reaches only QSettings objects made later without a format of their own, so this must come
  // before the window.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qt_path(folder_));
}

PrivateSettings::~PrivateSettings() { QSettings::setDefaultFormat(QSettings::NativeFormat); }

// applicationDirPath needs the application object, so a ResourceFolder can be made only while
// tests run.
ResourceFolder::ResourceFolder() : folder_(qstring_to_path(QCoreApplication::applicationDirPath())) {}

std::string ResourceFolder::write_png(const QString& name, int width, int height) const {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(QColor(QStringLiteral("#1f6aa5")));
  image.save(qt_path(folder_, name), "PNG");
  return relative(name);
}

std::string ResourceFolder::relative(const QString& name) const {
  // Joins the folder's last path part and the name: a folder bin/t1 and done.png give t1/done.png.
  return (QFileInfo(qt_path(folder_)).fileName() + QLatin1Char('/') + name).toStdString();
}

bool running_under_wine() {
#ifdef _WIN32
  // Wine's ntdll exports this function and Windows' own does not. The handle adds no reference, so
  // nothing is released.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace sorvane::test
