#pragma once
// The failure kinds of the whole system. Every failure is an exception whose
// what() is the complete user-facing (Japanese) message; the window shows it
// as it stands. Operating-system failures travel as std::system_error.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace sorvane {

// A failure with a message meant for the user (loading, saving, start-up).
class RuntimeFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure no other encoding or separator can mend (too little memory for
// the table): a loader stops at once instead of trying the next one.
class ResourceFailure : public RuntimeFailure {
 public:
  using RuntimeFailure::RuntimeFailure;
};

// A lookup of something that does not exist, such as a column label.
class LookupFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument outside the values an interface accepts, such as a filter mode.
class InvalidArgument : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Bytes that are invalid in the encoding they were decoded with. The loader
// treats it apart from every other failure: it ends that encoding's trials.
class DecodeFailure : public std::runtime_error {
 public:
  DecodeFailure(std::string encoding, std::size_t offset, const std::string& message)
      : std::runtime_error(message), encoding_(std::move(encoding)), offset_(offset) {}
  const std::string& encoding() const noexcept { return encoding_; }
  std::size_t offset() const noexcept { return offset_; }

 private:
  std::string encoding_;
  std::size_t offset_;
};

}  // namespace sorvane
