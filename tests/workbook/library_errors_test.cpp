// The libraries' error codes in Japanese words; a code without words keeps
// the library's own text, so nothing it said is lost.

#include <expat.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <gtest/gtest.h>

#include "table/workbook/library_errors.h"

namespace sorvane::workbook {
namespace {

TEST(LibraryErrors, CodesWithMeaningAreSaidInJapaneseOthersKeepTheLibrarysText) {
  EXPECT_EQ(zip_reason(ZIP_ER_CRC, "CRC error"), "データが壊れています");
  EXPECT_EQ(zip_reason(ZIP_ER_ZLIB, "Zlib error"), "データが壊れています");
  EXPECT_EQ(zip_reason(ZIP_ER_EOF, "Premature end of file"), "データが途中で切れています");
  EXPECT_EQ(zip_reason(ZIP_ER_COMPNOTSUPP, "x"), "対応していない圧縮方式です");
  EXPECT_EQ(zip_reason(ZIP_ER_MEMORY, "Malloc failure"), "メモリが足りません");
  EXPECT_EQ(zip_reason(ZIP_ER_WRITE, "Write error: Input/output error"), "ファイルに書き込めませんでした");
  EXPECT_EQ(zip_reason(ZIP_ER_MULTIDISK, "Multi-disk zip archives not supported"),
            "Multi-disk zip archives not supported");

  EXPECT_EQ(xml_reason(XML_ERROR_TAG_MISMATCH, "mismatched tag"), "開始タグと終了タグが対応していません");
  EXPECT_EQ(xml_reason(XML_ERROR_NO_ELEMENTS, "no element found"), "データが途中で切れています");
  EXPECT_EQ(xml_reason(XML_ERROR_INVALID_TOKEN, "not well-formed (invalid token)"), "XMLの書き方に誤りがあります");
  EXPECT_EQ(xml_reason(XML_ERROR_UNDEFINED_ENTITY, "undefined entity"), "定義されていない実体参照があります");
  EXPECT_EQ(xml_reason(XML_ERROR_NO_MEMORY, "out of memory"), "メモリが足りません");
  EXPECT_EQ(xml_reason(XML_ERROR_PUBLICID, "illegal character(s) in public id"), "illegal character(s) in public id");

  EXPECT_EQ(xlsxwriter_reason(LXW_ERROR_ZIP_FILE_OPERATION, "Zip error"), "ファイルに書き込めませんでした");
  EXPECT_EQ(xlsxwriter_reason(LXW_ERROR_CREATING_TMPFILE, "tmpfile"), "作業用の一時ファイルを作れませんでした");
  EXPECT_EQ(xlsxwriter_reason(LXW_ERROR_MEMORY_MALLOC_FAILED, "malloc"), "メモリが足りません");
  EXPECT_EQ(xlsxwriter_reason(LXW_ERROR_IMAGE_DIMENSIONS, "image"), "image");
}

}  // namespace
}  // namespace sorvane::workbook
