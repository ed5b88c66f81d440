#pragma once
// The base of the part rewrites: a part copied through from its parser
// events, element by element, with the means to change what a rewrite needs
// (attributes replaced, elements dropped or held back, texts captured).

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/workbook/xml_stream.h"
#include "table/workbook/xml_writer.h"
#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

using Replacements = std::vector<std::pair<std::string, std::string>>;

// Copies a part through, element by element; subclasses change what they
// need. skip() drops the element being opened with all it holds.
class PartCopy : public XmlHandler {
 public:
  PartCopy() : out_(&main_) { out_.declaration(); }
  std::string result() && { return std::move(main_); }

  void start(std::string_view name, const char** attributes) override {
    if (skip_ > 0) {
      ++skip_;
      return;
    }
    open(name, local_name(name), attributes);
  }
  void end(std::string_view name) override {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    close(name, local_name(name));
  }
  void text(std::string_view data) override {
    if (skip_ > 0) return;
    if (capture_) captured_.append(data);
    else out_.text(data);
  }

 protected:
  virtual void open(std::string_view name, std::string_view, const char** attributes) { write_start(name, attributes); }
  virtual void close(std::string_view name, std::string_view) { out_.end(name); }

  // The start tag with some attributes' values replaced (by local name) and
  // others added; a replacement without a value removes the attribute.
  void write_start(std::string_view name, const char** attributes, const Replacements& changes = {}) {
    out_.open(name);
    std::vector<bool> used(changes.size());
    for (const char** a = attributes; *a; a += 2) {
      const std::string_view local = local_name(a[0]);
      const auto found = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.first == local; });
      if (found == changes.end()) {
        out_.attribute(a[0], a[1]);
        continue;
      }
      used[static_cast<std::size_t>(found - changes.begin())] = true;
      if (!found->second.empty()) out_.attribute(a[0], found->second);
    }
    for (std::size_t i = 0; i < changes.size(); ++i)
      if (!used[i] && !changes[i].second.empty()) out_.attribute(changes[i].first, changes[i].second);
  }
  void skip() { skip_ = 1; }
  void begin_capture() {
    capture_ = true;
    captured_.clear();
  }
  std::string end_capture() {
    capture_ = false;
    return std::move(captured_);
  }

  std::string main_;
  XmlWriter out_;

 private:
  int skip_ = 0;
  bool capture_ = false;
  std::string captured_;
};

// Elements held back until their end decides whether they stay.
class HeldElement {
 public:
  void hold(XmlWriter& out) {
    held_.clear();
    before_ = out.target();
    out.retarget(&held_);
  }
  // Puts the held text out (keep) or forgets it.
  void release(XmlWriter& out, bool keep) {
    out.retarget(before_);
    if (keep) out.raw(held_);
  }

 private:
  std::string held_;
  std::string* before_ = nullptr;
};

template <typename Copy>
std::string copy_part(ZipArchive& archive, const std::string& part, Copy&& copy) {
  parse_xml_member_raw(archive, part, copy);
  return std::move(copy).result();
}

}  // namespace sorvane::workbook
