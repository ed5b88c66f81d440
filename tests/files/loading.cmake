# Loading text tables (separator and encoding trials) and, through
# load_dataframe, the choice between text tables and workbooks.
sorvane_test(loading_tests SOURCES loading_test.cpp LIBS sorvane_files)
