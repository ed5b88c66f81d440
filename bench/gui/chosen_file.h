#pragma once
// A dialog provider for the window benchmarks: answers the open dialog with
// one file, at once, and notes when it was asked; every other dialog is
// declined or printed.

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gui/dialog_provider.h"

namespace sorvane::bench {

class ChosenFile : public DialogProvider {
 public:
  ChosenFile(std::filesystem::path file, QElapsedTimer& clock) : file_(std::move(file)), clock_(clock) {}
  std::optional<std::filesystem::path> get_open_file_name(QWidget*, const QString&, const std::vector<FileFilter>&,
                                                          const std::filesystem::path&) override {
    chosen_at = clock_.nsecsElapsed();
    return file_;
  }
  std::optional<SaveFileAnswer> get_save_file_name(QWidget*, const SaveFileRequest&) override { return std::nullopt; }
  void show_error(QWidget*, const QString&, const QString& message) override {
    std::fprintf(stderr, "error: %s\n", message.toUtf8().constData());
  }
  void show_warning(QWidget*, const QString&, const QString&) override {}
  bool ask_yes_no(QWidget*, const QString&, const QString&) override { return false; }
  void show_completion_dialog(std::unique_ptr<QDialog>) override {}

  qint64 chosen_at = -1;

 private:
  std::filesystem::path file_;
  QElapsedTimer& clock_;
};

}  // namespace sorvane::bench
