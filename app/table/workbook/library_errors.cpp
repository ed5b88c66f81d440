#include "table/workbook/library_errors.h"

#include <expat.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <optional>

#include "table/table_messages.h"

namespace sorvane::workbook {
namespace {

using table_messages::LibraryTrouble;

std::optional<LibraryTrouble> zip_trouble(int code) {
  switch (code) {
    case ZIP_ER_MEMORY: return LibraryTrouble::OutOfMemory;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA: return LibraryTrouble::DamagedData;
    case ZIP_ER_EOF: return LibraryTrouble::Truncated;
    case ZIP_ER_NOZIP: return LibraryTrouble::NotZip;
    case ZIP_ER_COMPNOTSUPP: return LibraryTrouble::UnsupportedCompression;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return LibraryTrouble::Encrypted;
    case ZIP_ER_CANCELLED: return LibraryTrouble::Cancelled;
    case ZIP_ER_WRITE: return LibraryTrouble::WriteFailed;
    case ZIP_ER_TMPOPEN: return LibraryTrouble::TemporaryFileFailed;
    default: return std::nullopt;
  }
}

std::optional<LibraryTrouble> xml_trouble(int code) {
  switch (code) {
    case XML_ERROR_NO_MEMORY: return LibraryTrouble::OutOfMemory;
    case XML_ERROR_SYNTAX:
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_MISPLACED_XML_PI:
    case XML_ERROR_XML_DECL: return LibraryTrouble::XmlSyntax;
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return LibraryTrouble::Truncated;
    case XML_ERROR_TAG_MISMATCH: return LibraryTrouble::XmlTagMismatch;
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return LibraryTrouble::XmlDuplicateAttribute;
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return LibraryTrouble::XmlJunkAfterEnd;
    case XML_ERROR_UNDEFINED_ENTITY:
    case XML_ERROR_RECURSIVE_ENTITY_REF:
    case XML_ERROR_BINARY_ENTITY_REF:
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF: return LibraryTrouble::XmlUndefinedEntity;
    case XML_ERROR_BAD_CHAR_REF: return LibraryTrouble::XmlBadCharacter;
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING: return LibraryTrouble::XmlBadEncoding;
    case XML_ERROR_UNBOUND_PREFIX: return LibraryTrouble::XmlUnboundPrefix;
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH: return LibraryTrouble::XmlEntityExpansion;
    default: return std::nullopt;
  }
}

std::optional<LibraryTrouble> xlsxwriter_trouble(int code) {
  switch (code) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return LibraryTrouble::OutOfMemory;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return LibraryTrouble::WriteFailed;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return LibraryTrouble::TemporaryFileFailed;
    case LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND:
    case LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED: return LibraryTrouble::TooManyParts;
    default: return std::nullopt;
  }
}

std::string reason(std::optional<LibraryTrouble> trouble, const char* library_text) {
  if (trouble) return table_messages::library_trouble(*trouble);
  return library_text ? library_text : "";
}

}  // namespace

std::string zip_reason(int zip_code, const char* library_text) { return reason(zip_trouble(zip_code), library_text); }

std::string xml_reason(int expat_code, const char* library_text) {
  return reason(xml_trouble(expat_code), library_text);
}

std::string xlsxwriter_reason(int lxw_code, const char* library_text) {
  return reason(xlsxwriter_trouble(lxw_code), library_text);
}

}  // namespace sorvane::workbook
