#include "table/workbook/xml_stream.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <memory>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/library_errors.h"
#include "table/workbook/read_ahead.h"

namespace sorvane::workbook {
namespace {

// Workbook parts nest about ten elements deep. Expat keeps every open
// element, so a few hundred kilobytes of "<a><a><a>..." would otherwise
// inflate into gigabytes of its memory.
constexpr unsigned kMaxDepth = 256;

// Expat is C: no exception may pass through it. A handler's exception is
// kept here, the parser stopped, and the exception rethrown afterwards.
struct Session {
  XML_Parser parser;
  XmlHandler* handler;
  std::exception_ptr failure;
  unsigned depth = 0;
  bool raw_names = false;
};

std::string_view element_name(void* data, const XML_Char* name) {
  return static_cast<Session*>(data)->raw_names ? std::string_view(name) : local_name(name);
}

template <typename F>
void guarded(void* data, F&& f) {
  auto* s = static_cast<Session*>(data);
  if (s->failure) return;  // expat may deliver an event after a stop
  try {
    f(*s->handler);
  } catch (...) {
    s->failure = std::current_exception();
    XML_StopParser(s->parser, XML_FALSE);
  }
}

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  guarded(data, [&](XmlHandler& h) {
    if (++static_cast<Session*>(data)->depth > kMaxDepth) throw RuntimeFailure(table_messages::xml_too_deep(kMaxDepth));
    h.start(element_name(data, name), attributes);
  });
}

void on_end(void* data, const XML_Char* name) {
  guarded(data, [&](XmlHandler& h) {
    --static_cast<Session*>(data)->depth;
    h.end(element_name(data, name));
  });
}

void on_text(void* data, const XML_Char* text, int length) {
  guarded(data, [&](XmlHandler& h) { h.text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  guarded(data, [](XmlHandler&) { throw RuntimeFailure(table_messages::xml_doctype()); });
}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

void parse_member(ZipArchive& archive, const std::string& name, XmlHandler& handler, bool raw_names);

}  // namespace

std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view local_name(const char* name) {
  // One pass over a short name, cheaper than strlen and a search for ':'.
  const char* start = name;
  const char* p = name;
  for (; *p; ++p)
    if (*p == ':') start = p + 1;
  return {start, static_cast<std::size_t>(p - start)};
}

const char* find_attribute(const char** attributes, std::string_view name) {
  for (const char** a = attributes; *a; a += 2)
    if (local_name(*a) == name) return a[1];
  return nullptr;
}

void parse_xml_member(ZipArchive& archive, const std::string& name, XmlHandler& handler) {
  parse_member(archive, name, handler, false);
}

void parse_xml_member_raw(ZipArchive& archive, const std::string& name, XmlHandler& handler) {
  parse_member(archive, name, handler, true);
}

namespace {
void parse_member(ZipArchive& archive, const std::string& name, XmlHandler& handler, bool raw_names) {
  ZipMember member = archive.open(name);
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::bad_alloc();
  Session session{parser.get(), &handler, nullptr, 0, raw_names};
  XML_SetUserData(parser.get(), &session);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  ReadAhead ahead([&member](char* buffer, std::size_t capacity) { return member.read(buffer, capacity); });
  while (true) {
    const std::string_view chunk = ahead.next();
    const bool last = chunk.empty();
    const XML_Status status = XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), last);
    if (session.failure) {
      try {
        std::rethrow_exception(session.failure);
      } catch (const RuntimeFailure& e) {
        throw RuntimeFailure(table_messages::in_part(name, e.what()));
      }
    }
    if (status != XML_STATUS_OK) {
      throw RuntimeFailure(table_messages::xml_damaged(
          name, XML_GetCurrentLineNumber(parser.get()),
          xml_reason(XML_GetErrorCode(parser.get()), XML_ErrorString(XML_GetErrorCode(parser.get())))));
    }
    if (last) return;
  }
}

}  // namespace

}  // namespace sorvane::workbook
