# The recipe file (recipe): its fields, reading back and refusals.
find_package(nlohmann_json 3 REQUIRED)
sorvane_test(recipe_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recipe_test.cpp
  LIBS sorvane_files sorvane_test_support nlohmann_json::nlohmann_json)
