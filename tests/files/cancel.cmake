# Progress and cancel of the long steps: loading, grouping, saving.
sorvane_test(cancel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cancel_test.cpp
  LIBS sorvane_files sorvane_logic sorvane_test_support)
