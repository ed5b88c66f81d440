// Saving a text table in the format the next program needs: the save
// dialog's filters and what each writes, the proposed name following the
// chosen separator, the completion dialog's format line, and a character
// the chosen encoding cannot hold.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "common/utf8_path.h"
#include "gui/done_dialog.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"
#include "gui/row_filter_app.h"
#include "gui/save_format_choices.h"
#include "gui/value_list_panel.h"
#include "gui_test_support.h"
#include "support/bytes.h"
#include "text/encode.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;

// cp932, tabs, LF line ends; 「なし,大」 holds a comma, 「"もも"」 is quoted.
const fs::path kSjisTable = fs::path(SORVANE_TEST_DATA) / "sjis_tab.tsv";
// The fixture's text with CRLF line ends, with tabs and with commas.
const std::string kTabRows =
    "区分\t品名\t数量\r\n東京\tりんご\t3\r\n大阪\tみかん\t5\r\n福岡\tなし,大\t7\r\n東京\tぶどう\t2\r\n"
    "名古屋\tりんご\t1\r\n福岡\tもも\t4\r\n大阪\tかき\t6\r\n";
const std::string kCommaRows =
    "区分,品名,数量\r\n東京,りんご,3\r\n大阪,みかん,5\r\n福岡,\"なし,大\",7\r\n東京,ぶどう,2\r\n"
    "名古屋,りんご,1\r\n福岡,もも,4\r\n大阪,かき,6\r\n";

// cp932 bytes never hold a quote inside a character.
std::string without_quotes(std::string bytes) {
  std::erase(bytes, '"');
  return bytes;
}

std::string cp932(const std::string& text) { return encode_text(text, Encoding::Cp932).value(); }

TextFileFormat sjis_tab_lf() { return {.encoding = Encoding::Cp932, .separator = '\t', .line_end = LineEnd::Lf}; }

TEST(SaveFormatChoices, TheDefaultFirstThenTheInputsOwnThenTheOfficeFormats) {
  const std::vector<SaveFormatChoice> choices = text_save_choices(sjis_tab_lf());
  EXPECT_EQ(choice_filters(choices), (std::vector<FileFilter>{
                                         {"CSV UTF-8 (BOM付き)・カンマ区切り", "*.csv *.txt"},
                                         {"入力と同じ形式 (Shift_JIS (Windows)・タブ区切り)", "*.tsv *.txt"},
                                         {"CSV Shift_JIS (Windows)", "*.csv *.txt"},
                                         {"CSV UTF-8", "*.csv *.txt"},
                                         {"TSV Shift_JIS (Windows)", "*.tsv *.txt"},
                                         {"TSV UTF-8", "*.tsv *.txt"},
                                         {"TSV UTF-16", "*.tsv *.txt"},
                                     }));
  EXPECT_EQ(choices[0].format, TextOutputFormat());
  EXPECT_EQ(choices[1].format, (TextOutputFormat{.same_as_input = true}));
  EXPECT_EQ(choices[1].separator, '\t');
  EXPECT_EQ(choices[2].format, (TextOutputFormat{"cp932", ',', false}));
  EXPECT_EQ(choices[3].format, (TextOutputFormat{"utf-8", ',', false}));
  EXPECT_EQ(choices[6].format, (TextOutputFormat{"utf-16", '\t', false}));
  // Every filter's format goes back to its filter.
  for (std::size_t i = 0; i < choices.size(); ++i) EXPECT_EQ(choice_index(choices, choices[i].format), i);

  // The input's entry names what the input holds: its mark, its separator.
  const TextFileFormat utf16{.encoding = Encoding::Utf16Le, .byte_order_mark = true, .separator = ';'};
  EXPECT_EQ(text_save_choices(utf16)[1].filter.label, "入力と同じ形式 (UTF-16・セミコロン区切り)");
  EXPECT_EQ(text_save_choices(std::nullopt).size(), choices.size() - 1) << "no input, no input's entry";
}

TEST(SaveFormatChoices, AWantedFormatTheListLacksIsAddedAfterTheInputsOwn) {
  const TextOutputFormat euc{"euc-jp", ';', false};
  const std::vector<SaveFormatChoice> choices = text_save_choices(sjis_tab_lf(), euc);
  ASSERT_EQ(choices.size(), 8u);
  EXPECT_EQ(choices[2].filter, (FileFilter{"CSV EUC-JP・セミコロン区切り", "*.csv *.txt"}));
  EXPECT_EQ(choice_index(choices, euc), 2u);
  // Listed ones, the default and same-as-input (whatever its other fields say) add nothing.
  for (const TextOutputFormat& listed :
       {TextOutputFormat(), TextOutputFormat{"utf-8", '\t', false}, TextOutputFormat{"cp932", ';', true}})
    EXPECT_EQ(text_save_choices(sjis_tab_lf(), listed).size(), 7u) << listed.encoding;
  EXPECT_EQ(choice_index(text_save_choices(sjis_tab_lf()), {"cp932", ';', true}), 1u);
  EXPECT_EQ(choice_index(text_save_choices(sjis_tab_lf()), euc), 0u) << "not listed: the default";
}

TEST(SaveFormatChoices, TheProposedNameFollowsTheSeparator) {
  const auto choice = [](char separator) {
    return SaveFormatChoice{{}, TextOutputFormat{"utf-8", separator, false}, separator};
  };
  const struct {
    const char* name;
    char separator;
    ProposedName expected;
  } cases[] = {
      {"売上_filtered.csv", '\t', {"売上_filtered.tsv", ".tsv"}},
      {"売上_filtered.tsv", ',', {"売上_filtered.csv", ".csv"}},
      {"売上_filtered.tsv", ';', {"売上_filtered.csv", ".csv"}},
      {"DATA.CSV", '\t', {"DATA.TSV", ".tsv"}},
      {"a.tsv", '\t', {"a.tsv", ".tsv"}},
      {"メモ.txt", '\t', {"メモ.txt", ".txt"}},  // a .txt holds any separator
      {"月次", '\t', {"月次", ".tsv"}},          // typed without one: the suffix follows
      {"月次", ',', {"月次", ".csv"}},
  };
  for (const auto& c : cases) EXPECT_EQ(name_for_choice(c.name, choice(c.separator)), c.expected) << c.name;
}

TEST(SaveFormatMessages, NamesAsTheDialogsShowThem) {
  EXPECT_EQ(gui_messages::save_format_label({"utf-16", ',', false}), "CSV UTF-16");
  EXPECT_EQ(gui_messages::saved_format_line({}), "形式: CSV UTF-8 (BOM付き)・カンマ区切り");
  EXPECT_EQ(gui_messages::saved_format_line({.separator = '\t', .encoding = Encoding::Cp932}),
            "形式: TSV Shift_JIS (Windows)・タブ区切り");
  EXPECT_EQ(gui_messages::saved_format_line({.separator = ';', .encoding = Encoding::Utf8, .byte_order_mark = false}),
            "形式: CSV UTF-8・セミコロン区切り");
}

// The real Qt dialog (Qt's own on the offscreen platform): picking a filter
// renames the proposed file, and the answer names the filter.
TEST(QtSaveDialog, PickingAFilterRenamesTheProposalAndIsAnswered) {
  test::TempFolder folder;
  const std::vector<SaveFormatChoice> choices = text_save_choices(sjis_tab_lf());
  SaveFileRequest request;
  request.title = QStringLiteral("保存先を選択");
  request.initial_folder = folder.path();
  request.initial_name = path_from_utf8("表_filtered.csv");
  request.default_suffix = ".csv";
  request.filters = choice_filters(choices);
  request.name_for_filter = [&](const std::string& name, std::size_t index) {
    return name_for_choice(name, choices.at(index));
  };
  QString shown_name, renamed, suffix;
  const auto open_dialog = [] {
    QFileDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) found = dialog;
    return found;
  };
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = open_dialog();
    if (!dialog) return;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (name && types) {
      shown_name = name->text();
      types->setCurrentIndex(5);  // TSV UTF-8
      // What a pick from the list emits.
      emit types->activated(5);
      emit types->textActivated(types->itemText(5));
      renamed = name->text();
      suffix = dialog->defaultSuffix();
    }
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own is protected
  });
  // Never left waiting, whatever went wrong above.
  QTimer::singleShot(5000, [&] {
    if (QFileDialog* dialog = open_dialog()) dialog->reject();
  });
  QtDialogProvider dialogs;
  const std::optional<SaveFileAnswer> answer = dialogs.get_save_file_name(nullptr, request);
  EXPECT_EQ(shown_name, QStringLiteral("表_filtered.csv"));
  EXPECT_EQ(renamed, QStringLiteral("表_filtered.tsv"));
  EXPECT_EQ(suffix, QStringLiteral("tsv")) << "a name typed without one becomes a .tsv";
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->path.filename(), path_from_utf8("表_filtered.tsv"));
  EXPECT_EQ(answer->filter, 5u);
}

class SaveFormatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = temp_.write("表.tsv", read_bytes(kSjisTable));
    window_ = std::make_unique<RowFilterApp>(UIConfig{.header_image_rel = "assets-none/absent.png"}, dialogs_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    dialogs_->next_open_answer = input_;
    test::named_child<QPushButton>(*window_, "file_button")->click();
    ASSERT_TRUE(dialogs_->boxes.empty());
  }

  // Runs with nothing chosen (every row saved) and accepts the proposed file
  // under filter `filter`, or the one shown.
  void save_every_row(std::optional<std::size_t> filter) {
    dialogs_->next_question_answer = true;
    dialogs_->next_save_proposal = true;
    dialogs_->next_save_filter = filter;
    test::named_child<QPushButton>(*window_, "run_button")->click();
  }
  QString done_message() const {
    if (dialogs_->completion_dialogs.empty() || !dialogs_->completion_dialogs.back()) return {};
    return dialogs_->completion_dialogs.back()->findChild<QLabel*>("done_message")->text();
  }
  QString last_line(const QString& text) const { return text.section(QLatin1Char('\n'), -1); }

  test::TempFolder temp_;
  fs::path input_;
  std::shared_ptr<test::ScriptedDialogs> dialogs_ = std::make_shared<test::ScriptedDialogs>();
  std::unique_ptr<RowFilterApp> window_;
};

TEST_F(SaveFormatWindowTest, EachFilterWritesItsFormatUnderANameOfItsSeparator) {
  const struct {
    std::size_t filter;
    const char* name;
    std::string bytes;
    const char* line;
  } cases[] = {
      {0, "表_filtered.csv", "\xEF\xBB\xBF" + kCommaRows, "形式: CSV UTF-8 (BOM付き)・カンマ区切り"},
      // Every row in the input's own format gives back the input's bytes,
      // but for 「"もも"」, which was quoted without need.
      {1, "表_filtered.tsv", without_quotes(read_bytes(kSjisTable)), "形式: TSV Shift_JIS (Windows)・タブ区切り"},
      {2, "表_filtered.csv", cp932(kCommaRows), "形式: CSV Shift_JIS (Windows)・カンマ区切り"},
      {3, "表_filtered.csv", kCommaRows, "形式: CSV UTF-8・カンマ区切り"},
      {5, "表_filtered.tsv", kTabRows, "形式: TSV UTF-8・タブ区切り"},
  };
  for (const auto& c : cases) {
    save_every_row(c.filter);
    ASSERT_FALSE(dialogs_->save_requests.empty());
    EXPECT_EQ(dialogs_->save_requests.back().initial_name, path_from_utf8("表_filtered.csv")) << "the default's";
    const fs::path saved = temp_ / c.name;
    EXPECT_EQ(read_bytes(saved), c.bytes) << c.filter;
    EXPECT_EQ(last_line(done_message()), c.line);
    // The next save offers the format just used, under its own name.
    save_every_row(std::nullopt);
    EXPECT_EQ(dialogs_->save_requests.back().selected_filter, c.filter);
    EXPECT_EQ(dialogs_->save_requests.back().initial_name, path_from_utf8(c.name));
    EXPECT_EQ(dialogs_->save_requests.back().default_suffix, fs::path(c.name).extension().string());
    fs::remove(saved);
    // Back to the default for the next case: a fresh load offers it again.
    dialogs_->next_open_answer = input_;
    test::named_child<QPushButton>(*window_, "file_button")->click();
  }
  EXPECT_EQ(dialogs_->boxes.size(), 2 * std::size(cases)) << "only the questions of saving every row";
}

TEST_F(SaveFormatWindowTest, ACharacterShiftJisLacksFailsWithNoFileAndUtf8SavesIt) {
  const fs::path input = temp_.write("名簿.csv", "氏名,区分\n吉田,A\n\xF0\xA0\xAE\xB7田,B\n");  // 𠮷田
  dialogs_->next_open_answer = input;
  test::named_child<QPushButton>(*window_, "file_button")->click();
  const std::vector<std::string> before = temp_.entries();

  save_every_row(2);  // CSV Shift_JIS (Windows)
  ASSERT_EQ(dialogs_->boxes.size(), 2u);
  EXPECT_EQ(dialogs_->boxes[1].kind, "error");
  EXPECT_EQ(dialogs_->boxes[1].title, "保存エラー");
  EXPECT_EQ(dialogs_->boxes[1].message,
            "保存できません: 「𠮷」（3 行目 1 列目）は Shift_JIS (Windows) で表せません。UTF-8 で保存してください。");
  EXPECT_EQ(temp_.entries(), before) << "no file, no temporary file";
  EXPECT_TRUE(dialogs_->completion_dialogs.empty());

  // The next save offers UTF-8 first, and it holds the character.
  save_every_row(std::nullopt);
  EXPECT_EQ(dialogs_->save_requests.back().selected_filter, 0u);
  EXPECT_EQ(read_bytes(temp_ / "名簿_filtered.csv"), "\xEF\xBB\xBF氏名,区分\r\n吉田,A\r\n\xF0\xA0\xAE\xB7田,B\r\n");
  EXPECT_EQ(dialogs_->completion_dialogs.size(), 1u);
}

}  // namespace
}  // namespace sorvane
