# quintarel_add_test(NAME [GUI] SOURCES... LIBS ...)
# One GoogleTest executable; CTest lists each of its test cases (discovered
# before the run), so a failure names its case. GUI tests get a QApplication
# (Qt's offscreen platform) and QTest's input simulation, the others a
# QCoreApplication.
include(GoogleTest)
find_package(Qt6 REQUIRED COMPONENTS Test)

function(quintarel_add_test name)
  cmake_parse_arguments(QT "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(QT_GUI)
    set(main ${CMAKE_SOURCE_DIR}/tests/support/MainGui.cpp)
    set(qtlib Qt6::Widgets Qt6::Test)
  else()
    set(main ${CMAKE_SOURCE_DIR}/tests/support/MainCore.cpp)
    set(qtlib Qt6::Core)
  endif()
  add_executable(${name} ${QT_SOURCES} ${main} ${CMAKE_SOURCE_DIR}/tests/support/ServidorFirebird.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # The tests' own files (official rate files, scripts) are found from here,
  # whatever form the compiler gives __FILE__.
  target_compile_definitions(${name} PRIVATE QUINTAREL_TESTES="${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${QT_LIBS} ${qtlib} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
