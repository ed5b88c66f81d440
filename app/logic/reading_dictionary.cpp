#include "logic/reading_dictionary.h"

#include <mecab.h>

#include <string>
#include <system_error>
#include <vector>

#include "common/utf8_path.h"
#include "text/utf8.h"

namespace sorvane {
namespace {

// Longer texts are read this far; the rest only decides between texts
// whose first part reads alike.
constexpr std::size_t kReadBytes = 1024;

bool is_kanji(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3005 || c == 0x3006 || c == 0x3007;  // 々 〆 〇
}

// Whether `text` holds a kanji, read as UTF-8 (only three- and four-byte
// forms can be one).
bool has_kanji(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0xE0 || i + 2 >= text.size()) continue;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    char32_t c = 0;
    if (lead < 0xF0) {
      c = static_cast<char32_t>((lead & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
    } else if (i + 3 < text.size()) {
      c = static_cast<char32_t>((lead & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 |
                                (static_cast<unsigned char>(text[i + 3]) & 0x3F));
    }
    if (is_kanji(c)) return true;
  }
  return false;
}

// IPADIC's features are "品詞,…,原形,読み,発音": the reading is field 8;
// "*" or no such field where it knows none.
std::string_view reading_field(const char* feature) {
  const std::string_view all(feature);
  std::size_t at = 0;
  for (int field = 0; field < 7; ++field) {
    at = all.find(',', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  const std::string_view reading = all.substr(at, all.find(',', at) - at);
  return reading == "*" ? std::string_view{} : reading;
}

bool is_utf8_dictionary(mecab_model_t* model) {
  const mecab_dictionary_info_t* info = mecab_model_dictionary_info(model);
  if (!info || !info->charset) return false;
  const std::string_view charset(info->charset);
  return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

}  // namespace

struct ReadingDictionary::MeCab {
  mecab_model_t* model = nullptr;
  mecab_t* tagger = nullptr;
  mecab_lattice_t* lattice = nullptr;
  MeCab() = default;
  MeCab(const MeCab&) = delete;
  MeCab& operator=(const MeCab&) = delete;
  ~MeCab() {
    if (lattice) mecab_lattice_destroy(lattice);
    if (tagger) mecab_destroy(tagger);
    if (model) mecab_model_destroy(model);
  }
};

ReadingDictionary::ReadingDictionary(std::unique_ptr<MeCab> mecab) : mecab_(std::move(mecab)) {}
ReadingDictionary::~ReadingDictionary() = default;

std::unique_ptr<ReadingDictionary> ReadingDictionary::open(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(folder / "sys.dic", ec) ||
      !std::filesystem::is_regular_file(folder / "dicrc", ec))
    return nullptr;
  // The dictionary's own dicrc serves as MeCab's settings, so neither the
  // system's mecabrc nor the user's ~/.mecabrc (nor Windows' registry) is
  // read. Arguments one by one: the folder's name may hold spaces.
  std::vector<std::string> args{"mecab", "-r", utf8_path(folder / "dicrc"), "-d", utf8_path(folder)};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  auto mecab = std::make_unique<MeCab>();
  mecab->model = mecab_model_new(static_cast<int>(argv.size()), argv.data());
  if (!mecab->model || !is_utf8_dictionary(mecab->model)) return nullptr;
  mecab->tagger = mecab_model_new_tagger(mecab->model);
  mecab->lattice = mecab_model_new_lattice(mecab->model);
  if (!mecab->tagger || !mecab->lattice) return nullptr;
  return std::unique_ptr<ReadingDictionary>(new ReadingDictionary(std::move(mecab)));
}

std::string ReadingDictionary::reading(std::string_view text) {
  if (!has_kanji(text)) return std::string(text);
  const std::size_t read = whole_utf8_prefix(text.substr(0, kReadBytes));
  mecab_lattice_set_sentence2(mecab_->lattice, text.data(), read);
  if (!mecab_parse_lattice(mecab_->tagger, mecab_->lattice)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t done = 0;
  for (const mecab_node_t* node = mecab_lattice_get_bos_node(mecab_->lattice)->next;
       node && node->stat != MECAB_EOS_NODE; node = node->next) {
    const auto start = static_cast<std::size_t>(node->surface - text.data());
    out.append(text.substr(done, start - done));  // spaces MeCab stepped over
    const std::string_view surface(node->surface, node->length);
    const std::string_view reading = has_kanji(surface) ? reading_field(node->feature) : std::string_view{};
    out.append(reading.empty() ? surface : reading);
    done = start + node->length;
  }
  return out.append(text.substr(done));
}

std::unique_ptr<ReadingDictionary> open_reading_dictionary() {
  const auto folder = reading_dictionary_folder();
  return folder ? ReadingDictionary::open(*folder) : nullptr;
}

}  // namespace sorvane
