# encoding_utils: candidate order, sample, detector vote.
sorvane_test(encoding_utils_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/encoding_utils_test.cpp
  LIBS sorvane_files sorvane_test_support)
