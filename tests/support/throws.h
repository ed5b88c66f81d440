#pragma once
// EXPECT_THROW_MESSAGE(statement, ExceptionType, expected): the statement
// throws an ExceptionType (or a type derived from it) whose what() is
// `expected`: either the whole text, or a gmock string matcher such as
// HasSubstr or StartsWith. Anything else fails the test and shows what was
// thrown, with its text: nothing, another type, or another message.
// ASSERT_THROW_MESSAGE also ends the test. Both take `<<` for context.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace sorvane::test {
namespace throws_detail {

// What `thrown` is, for a failure: its type and its text.
std::string describe(const std::exception_ptr& thrown);
::testing::AssertionResult nothing_thrown(const char* statement, const char* expected_type);
::testing::AssertionResult wrong_type(const char* statement, const char* expected_type,
                                      const std::exception_ptr& thrown);
::testing::AssertionResult wrong_message(const char* statement, const char* expected_type, const std::string& actual,
                                         const std::string& expected_description);

template <class Expected>
::testing::AssertionResult message_matches(const char* statement, const char* type, const std::string& actual,
                                           const Expected& expected) {
  if constexpr (std::is_convertible_v<const Expected&, std::string_view>) {
    // Whole texts are shown as they are: Japanese stays readable.
    const std::string_view text = expected;
    if (actual == text) return ::testing::AssertionSuccess();
    return wrong_message(statement, type, actual, std::string(text));
  } else {
    const ::testing::Matcher<const std::string&> matcher = expected;
    if (matcher.Matches(actual)) return ::testing::AssertionSuccess();
    std::ostringstream description;
    matcher.DescribeTo(&description);
    return wrong_message(statement, type, actual, "a text that " + description.str());
  }
}

template <class Exception, class Run, class Expected>
::testing::AssertionResult check(Run&& run, const char* statement, const char* type, const Expected& expected) {
  std::exception_ptr thrown;
  try {
    run();
  } catch (...) {
    thrown = std::current_exception();
  }
  if (!thrown) return nothing_thrown(statement, type);
  try {
    std::rethrow_exception(thrown);
  } catch (const Exception& e) {
    return message_matches(statement, type, e.what(), expected);
  } catch (...) {
  }
  return wrong_type(statement, type, thrown);
}

}  // namespace throws_detail
}  // namespace sorvane::test

// The switch keeps a caller's `else` from binding to the macro's `if`, as
// gtest's own assertions do.
#define SORVANE_THROW_MESSAGE_(statement, exception_type, expected, on_failure)                                        \
  switch (0)                                                                                                           \
  case 0:                                                                                                              \
  default:                                                                                                             \
    if (const ::testing::AssertionResult sorvane_throw_result = ::sorvane::test::throws_detail::check<exception_type>( \
            [&] { statement; }, #statement, #exception_type, expected))                                                \
      ;                                                                                                                \
    else on_failure(sorvane_throw_result.message())

// gtest's own reporting, as EXPECT_TRUE uses it: a caller's `<<` text follows
// on a line of its own.
#define EXPECT_THROW_MESSAGE(statement, exception_type, expected) \
  SORVANE_THROW_MESSAGE_(statement, exception_type, expected, GTEST_NONFATAL_FAILURE_)
#define ASSERT_THROW_MESSAGE(statement, exception_type, expected) \
  SORVANE_THROW_MESSAGE_(statement, exception_type, expected, GTEST_FATAL_FAILURE_)
