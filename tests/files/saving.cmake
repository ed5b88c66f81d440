# Saving tables: the writers and the safe replacement of a target
# (saving_writer_tests), and save_dataframe with its names and filters
# (saving_tests). Written workbooks are looked into with libzip.
pkg_check_modules(SAVING_LIBZIP REQUIRED IMPORTED_TARGET libzip)

sorvane_test(saving_writer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/saving_writers_test.cpp
  LIBS sorvane_files sorvane_test_support PkgConfig::SAVING_LIBZIP)

sorvane_test(saving_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/saving_test.cpp ${CMAKE_CURRENT_LIST_DIR}/text_format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicode_names_test.cpp
  LIBS sorvane_files sorvane_test_support PkgConfig::SAVING_LIBZIP)

# The filtered copy of a workbook under failing and cancelled file operations.
sorvane_test(copy_faults_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_faults_test.cpp
  LIBS sorvane_files sorvane_test_support)

# Saving where the C library's temporary files cannot go; each system locks
# those places its own way.
if(WIN32)
  set(locked_places ${CMAKE_CURRENT_LIST_DIR}/locked_places_windows.cpp)
else()
  set(locked_places ${CMAKE_CURRENT_LIST_DIR}/locked_places_posix.cpp)
endif()
sorvane_test(locked_temp_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locked_temp_test.cpp ${locked_places}
  LIBS sorvane_files sorvane_test_support)
