# Loading text tables (separator and encoding trials) and, through
# load_dataframe, the choice between text tables and workbooks.
sorvane_test(loading_tests SOURCES loading_test.cpp trial_failures_test.cpp LIBS sorvane_files sorvane_test_tables)

# Files that do not read cleanly: one table of cases through load_dataframe.
sorvane_test(imperfect_files_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/imperfect_files_test.cpp LIBS sorvane_files sorvane_test_tables)
sorvane_test(wide_text_check_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/wide_text_check_test.cpp LIBS sorvane_files)

# The operating system's failures in Japanese words; Windows' own codes too.
set(failure_words_sources ${CMAKE_CURRENT_LIST_DIR}/failure_words_test.cpp)
if(WIN32)
  list(APPEND failure_words_sources ${CMAKE_CURRENT_LIST_DIR}/failure_words_windows_test.cpp)
endif()
sorvane_test(failure_words_tests SOURCES ${failure_words_sources} LIBS sorvane_files)
