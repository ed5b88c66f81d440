// Settings record helpers and where the shipped pictures are looked up.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <string>

#include "common/errors.h"
#include "gui/resource_path.h"
#include "gui/row_filter_app.h"
#include "gui/theme.h"
#include "gui/ui_config.h"
#include "gui/value_lines_model.h"
#include "gui_test_support.h"
#include "support/throws.h"

namespace sorvane {
namespace {

TEST(ParseGeometry, ReadsWidthByHeight) {
  EXPECT_EQ(parse_geometry("900x610").width, 900);
  EXPECT_EQ(parse_geometry("900x610").height, 610);
  EXPECT_EQ(parse_geometry("1x1").width, 1);
  for (const char* bad : {"", "900", "900x", "x610", "900x610+10+10", "0x610", "-900x610", "900X610", " 900x610"}) {
    EXPECT_THROW(parse_geometry(bad), InvalidArgument) << bad;
  }
}

// A wrong setting stops the start with a message that quotes it.
TEST(WindowSettings, RefusalsQuoteTheSetting) {
  EXPECT_THROW_MESSAGE(parse_geometry("900x"), InvalidArgument, "ウィンドウサイズの指定が不正です: 900x");
  EXPECT_THROW_MESSAGE(accent_colors("red"), InvalidArgument, "不明なカラーテーマです: red");
  EXPECT_THROW_MESSAGE(apply_theme("sepia", "blue"), InvalidArgument, "不明な外観モードです: sepia");
  EXPECT_THROW_MESSAGE(ValueLinesModel(0), InvalidArgument, "値リストの数は 1 以上にしてください: 0");
  EXPECT_THROW_MESSAGE(RowFilterApp(UIConfig{.values_columns = -2}, nullptr), InvalidArgument,
                       "値リストの数は 1 以上にしてください: -2");
}

TEST(ResourcePath, ResolvesBesideTheExecutable) {
  const QString app_dir = QCoreApplication::applicationDirPath();
  EXPECT_EQ(resource_path("assets/rowfilter_footer.png"), app_dir + "/assets/rowfilter_footer.png");
  EXPECT_EQ(resource_path(UIConfig{}.header_image_rel), app_dir + "/assets/rowfilter_footer2.png");
  EXPECT_TRUE(QDir::isAbsolutePath(resource_path("assets/x.png")));
}

}  // namespace
}  // namespace sorvane
