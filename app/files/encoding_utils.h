#pragma once
// Ordered candidate encodings for a text file whose encoding nobody declares.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// What the candidate list needs of a statistical charset detector.
class CharsetDetector {
 public:
  struct Guess {
    std::string name;         // empty when the detector has no answer
    double confidence = 0.0;  // 0..1
  };
  virtual ~CharsetDetector() = default;
  virtual Guess detect(std::string_view sample) const = 0;
};

// The uchardet library's detector.
std::shared_ptr<const CharsetDetector> default_charset_detector();

// Ordered, distinct encoding names to try for the file, most likely first.
// Never empty. A file that cannot be read throws std::system_error.
std::vector<std::string> get_encoding_candidates(const std::filesystem::path& path, std::size_t sample_size = 200000,
                                                 std::size_t tail_size = 50000, double threshold = 0.7,
                                                 const CharsetDetector* detector = default_charset_detector().get());

// The first candidate that decodes the file's sample; throws RuntimeFailure
// "文字コードの判定に失敗しました。..." when none does.
std::string detect_encoding(const std::filesystem::path& path, std::size_t sample_size = 200000,
                            std::size_t tail_size = 50000, double threshold = 0.7,
                            const CharsetDetector* detector = default_charset_detector().get());

// Whether the file starts with a byte-order mark (UTF-8, UTF-16 or UTF-32);
// false when it cannot be read.
bool starts_with_byte_order_mark(const std::filesystem::path& path);

}  // namespace sorvane
