# zeruzi_add_test(<name> SOURCES <files…> LIBS <targets…> [UI])
#
# One GoogleTest executable per tests/ folder, discovered by CTest. The shared
# main (tests/common) installs the test seams; UI selects the main that creates a
# QApplication instead of a QGuiApplication.
function(zeruzi_add_test name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_UI)
    target_link_libraries(${name} PRIVATE test_main_ui)
  else()
    target_link_libraries(${name} PRIVATE test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZERUZI_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    ZERUZI_PROGRAM_DATA_DIR="${ZERUZI_DATA_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;ZERUZI_PROGRAM_DATA_DIR=${ZERUZI_DATA_DIR}")
endfunction()
