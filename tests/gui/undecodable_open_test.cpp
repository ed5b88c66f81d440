// Opening a text table with undecodable bytes: the window asks whether to
// open it with U+FFFD in their place; yes loads it and says so, no leaves
// the window as it was. Saving such a table keeps U+FFFD.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "gui/row_filter_app.h"
#include "gui_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Twenty rows of 区分,数量 in Windows-31J; line 12 holds a lead byte whose
// trail byte is invalid (0x81 0x7F), line 15 a lead byte before a separator.
std::string broken_cp932() {
  std::string text = "\x8B\xE6\x95\xAA,\x90\x94\x97\xCA\r\n";  // 区分,数量
  for (int i = 1; i <= 20; ++i) {
    std::string region = i % 2 ? "\x93\x8C\x8B\x9E" : "\x91\xE5\x8D\xE3";  // 東京 / 大阪
    if (i == 11) region += "\x81\x7F";
    if (i == 14) region += "\x82";
    text += region + "," + std::to_string(i) + "\r\n";
  }
  return text;
}

class UndecodableOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = temp_.write("broken.csv", broken_cp932());
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
  }
  QString status() const { return window_->findChild<QLabel*>("status_label")->toolTip(); }
  void open(const fs::path& path, bool answer) {
    dialogs_->next_open_answer = path;
    dialogs_->next_question_answer = answer;
    window_->findChild<QPushButton*>("file_button")->click();
  }

  test::TempFolder temp_;
  fs::path input_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(UndecodableOpenTest, NoLeavesTheWindowAsItWas) {
  const fs::path good = temp_.write("good.csv", "区分,数量\n東京,1\n");
  open(good, false);
  ASSERT_TRUE(window_->df());
  const QString status_before = status();

  open(input_, false);
  ASSERT_EQ(dialogs_->boxes.size(), 1u);
  EXPECT_EQ(dialogs_->boxes[0].kind, "question");
  EXPECT_EQ(dialogs_->boxes[0].message,
            "読めないバイトが 2 か所あります（最初: 12 行目）。読めない部分を「\uFFFD」に置き換えて開きますか？");
  EXPECT_EQ(window_->file_path(), good);
  EXPECT_EQ(window_->df()->row_count(), 1u);
  EXPECT_EQ(status(), status_before);
}

TEST_F(UndecodableOpenTest, YesOpensWithReplacementCharactersAndSavesThem) {
  open(input_, true);
  ASSERT_EQ(dialogs_->boxes.size(), 1u) << "only the question";
  ASSERT_TRUE(window_->df());
  EXPECT_EQ(window_->file_path(), input_);
  const Table& table = *window_->df();
  ASSERT_EQ(table.row_count(), 20u);
  EXPECT_EQ(table.cell(0, 10).as_text(), "東京\xEF\xBF\xBD\x7F");
  EXPECT_EQ(table.cell(0, 13).as_text(), "大阪\xEF\xBF\xBD");
  EXPECT_TRUE(status().endsWith("読めないバイト 2 か所を「\uFFFD」に置き換えました（最初: 12 行目）。"))
      << status().toStdString();

  // The input is never changed; the saved copy holds U+FFFD.
  const fs::path saved = temp_ / "saved.csv";
  dialogs_->next_save_answer = saved;
  dialogs_->next_question_answer = true;  // "save all rows unchanged?"
  window_->findChild<QPushButton*>("run_button")->click();
  EXPECT_NE(test::read_bytes(saved).find("大阪\xEF\xBF\xBD,14"), std::string::npos);
  EXPECT_EQ(test::read_bytes(input_), broken_cp932());
}

}  // namespace
}  // namespace sorvane
