#pragma once
// The failed attempts of a text-table load, and the one among them that
// explains the file best: the attempt that got furthest into the file, the
// most likely encoding (the earliest tried) on a tie. A parse that failed
// or was discarded read the whole file, so it outranks every decode
// failure; a UTF-16/32 reading that is no table explains nothing and ranks
// last.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace sorvane {

// The 1-based line of the byte at offset of bytes in encoding: line feeds
// (and carriage returns not followed by one) before it, read as the
// encoding's code units.
std::size_t line_at_byte(std::string_view bytes, std::size_t offset, std::string_view encoding);

// "12 行目に、文字コード cp932 では読めないバイトがあります（0x81 0x7F）。"
std::string explain_decode_failure(std::string_view bytes, const DecodeFailure& failure);

class LoadFailures {
 public:
  void decode_failed(std::string_view bytes, const DecodeFailure& failure);
  void parse_failed(std::string encoding, std::string explanation);
  // A trial of one encoding and separator that threw `failure` (other than
  // a DecodeFailure): a parse failure (a RuntimeFailure: the text is not
  // this table) is recorded, returning its explanation, and the next pair
  // may be tried. Anything else stops the load: running out of memory as a
  // ResourceFailure, every other failure (a programming failure, a cancel)
  // rethrown as it is, never taken for "this pair did not parse".
  std::string trial_failed(const std::string& encoding, const std::exception_ptr& failure);
  // One column with a separator the sample lacks.
  void discarded(std::string encoding);
  void not_a_table(std::string encoding, std::string explanation);

  // The best explanation, when any attempt was made.
  std::optional<std::string> best() const;
  // The encoding of the best attempt when that attempt failed on
  // undecodable bytes alone.
  std::optional<std::string> undecodable_encoding() const;

 private:
  enum class Kind { Decode, Parse, Discarded, NotTable };
  struct Attempt {
    Kind kind;
    std::string encoding;
    std::size_t progress;  // bytes read before failing; whole file for parses
    std::string explanation;
  };
  const Attempt* best_attempt() const;

  std::vector<Attempt> attempts_;
};

}  // namespace sorvane
