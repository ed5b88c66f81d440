// What a failed trial of one encoding and separator means for the load:
// only a parse failure is a result of the trial; running out of memory,
// a programming failure or a cancel stops the load.

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/job_progress.h"
#include "files/load_failures.h"
#include "support/throws.h"

namespace sorvane {
namespace {

TEST(TrialFailures, OnlyParseFailuresAreTrialResults) {
  LoadFailures failures;
  EXPECT_EQ(failures.trial_failed("cp932", std::make_exception_ptr(RuntimeFailure("4 行目の項目が…"))),
            "4 行目の項目が…");
  EXPECT_EQ(failures.best(), "4 行目の項目が…");

  const auto stops = [&](std::exception_ptr failure) { failures.trial_failed("utf-8", failure); };
  EXPECT_THROW_MESSAGE(stops(std::make_exception_ptr(ResourceFailure("表が大きすぎます"))), ResourceFailure,
                       "表が大きすぎます");
  EXPECT_THROW_MESSAGE(stops(std::make_exception_ptr(std::bad_alloc())), ResourceFailure,
                       ::testing::HasSubstr("メモリが足りません"));
  EXPECT_THROW(stops(std::make_exception_ptr(std::length_error("vector"))), ResourceFailure);
  EXPECT_THROW_MESSAGE(stops(std::make_exception_ptr(std::logic_error("one label per column"))), std::logic_error,
                       "one label per column");
  EXPECT_THROW(stops(std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::io_error)))),
               std::system_error);
  EXPECT_THROW(stops(std::make_exception_ptr(JobCancelled{})), JobCancelled);
  // None of them was taken for a pair that did not parse.
  EXPECT_EQ(failures.best(), "4 行目の項目が…");
}

}  // namespace
}  // namespace sorvane
