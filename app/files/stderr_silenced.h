#pragma once
// Points the process's standard error at the null device while it lives,
// for a library that prints its own complaints there (libxlsxwriter): our
// own message says what went wrong. One at a time, process-wide; restored
// on every way out of the scope.

namespace sorvane {

class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace sorvane
