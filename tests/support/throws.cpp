#include "support/throws.h"

#if defined(__GNUC__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif
#include <typeinfo>

namespace sorvane::test::throws_detail {

namespace {

std::string type_name(const std::type_info& type) {
#if defined(__GNUC__)
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        std::free);
  if (status == 0 && readable) return readable.get();
#endif
  return type.name();
}

}  // namespace

std::string describe(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return type_name(typeid(e)) + " with the message\n  " + e.what();
  } catch (...) {
    return "something that is no std::exception";
  }
}

::testing::AssertionResult nothing_thrown(const char* statement, const char* expected_type) {
  return ::testing::AssertionFailure() << "Expected: " << statement << " throws " << expected_type
                                       << "\n  Actual: it throws nothing";
}

::testing::AssertionResult wrong_type(const char* statement, const char* expected_type,
                                      const std::exception_ptr& thrown) {
  return ::testing::AssertionFailure() << "Expected: " << statement << " throws " << expected_type
                                       << "\n  Actual: it throws " << describe(thrown);
}

::testing::AssertionResult wrong_message(const char* statement, const char* expected_type, const std::string& actual,
                                         const std::string& expected_description) {
  return ::testing::AssertionFailure() << "Expected: " << statement << " throws " << expected_type
                                       << " with the message\n  " << expected_description
                                       << "\n  Actual: its message is\n  " << actual;
}

}  // namespace sorvane::test::throws_detail
