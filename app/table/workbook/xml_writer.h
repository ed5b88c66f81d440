#pragma once
// Writes XML back out from parser events: elements by their names as
// written, attribute values and texts escaped, an element without content
// closed as <x/>. Output goes to a string that the owner may drain (to a
// file) whenever it likes; the target string can be swapped to hold a piece
// back until it is known whether it stays.

#include <string>
#include <string_view>

namespace sorvane::workbook {

class XmlWriter {
 public:
  explicit XmlWriter(std::string* target) : out_(target) {}

  // The declaration every workbook part starts with.
  void declaration() { out_->append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"); }
  void open(std::string_view name) {
    close_start();
    *out_ += '<';
    out_->append(name);
    start_open_ = true;
  }
  void attribute(std::string_view name, std::string_view value);
  // Every attribute of a parser's list.
  void attributes(const char** list) {
    for (const char** a = list; *a; a += 2) attribute(a[0], a[1]);
  }
  void end(std::string_view name) {
    if (start_open_) {
      out_->append("/>");
      start_open_ = false;
      return;
    }
    out_->append("</");
    out_->append(name);
    *out_ += '>';
  }
  void text(std::string_view data);
  // Markup written as it is, after the open start tag is closed.
  void raw(std::string_view markup) {
    close_start();
    out_->append(markup);
  }

  std::string* target() const { return out_; }
  // Later output goes to `target`; an open start tag is closed first.
  void retarget(std::string* target) {
    close_start();
    out_ = target;
  }

 private:
  void close_start() {
    if (start_open_) {
      *out_ += '>';
      start_open_ = false;
    }
  }

  std::string* out_;
  bool start_open_ = false;
};

}  // namespace sorvane::workbook
