# Loading text tables (separator and encoding trials) and, through
# load_dataframe, the choice between text tables and workbooks.
sorvane_test(loading_tests SOURCES loading_test.cpp LIBS sorvane_files sorvane_test_tables)

# Files that do not read cleanly: one table of cases through load_dataframe.
sorvane_test(imperfect_files_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/imperfect_files_test.cpp LIBS sorvane_files sorvane_test_tables)
sorvane_test(wide_text_check_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/wide_text_check_test.cpp LIBS sorvane_files)
