# quintarel_add_test(NAME [GUI] SOURCES... LIBS ...)
# One GoogleTest executable; CTest lists each of its test cases (discovered
# before the run), so a failure names its case. GUI tests get a QApplication
# (Qt's offscreen platform) and QTest's input simulation, the others a
# QCoreApplication.
include(GoogleTest)
find_package(Qt6 REQUIRED COMPONENTS Test)

# Test programs carry line tables only (enough for a backtrace that names
# file and line): full debug information of every test doubled their compile
# time. They are optimised lightly: GoogleTest's expansions take a third less
# time at -O1 than at -O2 (and more at -O0, which inlines nothing). The
# libraries under test keep the build type's flags.
set(QUINTAREL_TESTES_OPCOES $<$<CONFIG:RelWithDebInfo,Debug>:-g1> $<$<CONFIG:RelWithDebInfo,Release>:-O1>)

# The test programs share one precompiled header per kind (with or without
# windows). It is compiled by a tiny program of its own, with the flags every
# test program has and none of the definitions that some add.
function(quintarel_pch_testes name family qtlibs)
  if(NOT QUINTAREL_PCH)
    return()
  endif()
  set(dono quintarel_pch_${family})
  if(NOT TARGET ${dono})
    set(fonte ${CMAKE_BINARY_DIR}/pch/${dono}.cpp)
    file(CONFIGURE OUTPUT ${fonte} CONTENT "int main() { return 0; }\n")
    add_executable(${dono} EXCLUDE_FROM_ALL ${fonte})
    target_link_libraries(${dono} PRIVATE ${qtlibs} GTest::gtest GTest::gmock)
    target_compile_options(${dono} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR ${QUINTAREL_TESTES_OPCOES})
    quintarel_pch(${dono} ${family})
  endif()
  quintarel_pch(${name} ${family})
endfunction()

# The mains and the test server's launcher are compiled once for every
# test program.
add_library(quintarel_teste_servidor OBJECT ${CMAKE_SOURCE_DIR}/tests/support/ServidorFirebird.cpp)
target_include_directories(quintarel_teste_servidor PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(quintarel_teste_servidor PRIVATE Qt6::Core)
target_compile_options(quintarel_teste_servidor PRIVATE ${QUINTAREL_TESTES_OPCOES})
add_library(quintarel_teste_main_gui OBJECT ${CMAKE_SOURCE_DIR}/tests/support/MainGui.cpp)
target_link_libraries(quintarel_teste_main_gui PRIVATE Qt6::Widgets GTest::gtest)
target_compile_options(quintarel_teste_main_gui PRIVATE ${QUINTAREL_TESTES_OPCOES})
add_library(quintarel_teste_main_core OBJECT ${CMAKE_SOURCE_DIR}/tests/support/MainCore.cpp)
target_link_libraries(quintarel_teste_main_core PRIVATE Qt6::Core GTest::gtest)
target_compile_options(quintarel_teste_main_core PRIVATE ${QUINTAREL_TESTES_OPCOES})

# In the sanitizer build every test program carries the sanitizers' defaults.
if(QUINTAREL_SANITIZE)
  add_library(quintarel_teste_sanitizador OBJECT ${CMAKE_SOURCE_DIR}/tests/support/OpcoesSanitizador.cpp)
  target_compile_definitions(quintarel_teste_sanitizador PRIVATE QUINTAREL_SUPRESSOES_LSAN="${QUINTAREL_SUPRESSOES_LSAN}")
  set(QUINTAREL_TESTE_SANITIZADOR $<TARGET_OBJECTS:quintarel_teste_sanitizador>)
endif()

function(quintarel_add_test name)
  cmake_parse_arguments(QT "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(QT_GUI)
    set(main quintarel_teste_main_gui)
    set(qtlib Qt6::Widgets Qt6::Test)
  else()
    set(main quintarel_teste_main_core)
    set(qtlib Qt6::Core)
  endif()
  add_executable(${name} ${QT_SOURCES} $<TARGET_OBJECTS:${main}> $<TARGET_OBJECTS:quintarel_teste_servidor>
                         ${QUINTAREL_TESTE_SANITIZADOR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # The tests' own files (official rate files, scripts) are found from here,
  # whatever form the compiler gives __FILE__.
  target_compile_definitions(${name} PRIVATE QUINTAREL_TESTES="${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${QT_LIBS} ${qtlib} GTest::gtest GTest::gmock)
  # Qt's test library defines the program's own folders, which would keep the
  # programs from sharing one precompiled header; no test uses them.
  target_compile_options(${name} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR ${QUINTAREL_TESTES_OPCOES})
  # A test program's files are compiled as one unit: each alone spent most of
  # its time on the same GoogleTest and Qt expansions. Names local to a test
  # file must therefore differ from those of the program's other files;
  # what several files share lives in a header of the test folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  if(QT_GUI)
    quintarel_pch_testes(${name} TEST_GUI "${qtlib}")
  else()
    quintarel_pch_testes(${name} TEST_CORE "${qtlib}")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # GoogleTest reports the cases of a suite whose set-up failed as skipped;
    # only a skip the test chose (its message starts with "[ pulado ]")
    # counts as one, everything else that exits with an error fails.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 SKIP_REGULAR_EXPRESSION "\\[ pulado \\]")
endfunction()
