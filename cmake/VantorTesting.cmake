# vantor_add_gtest(<name> SOURCES ... [LIBS ...] [QT_GUI])
# One test executable per area, run as one CTest test: a process per test case would spend
# most of its time starting Qt under the sanitizers. A failure prints the failing cases.
# QT_GUI marks the tests of windows; it changes nothing in how they build.
function(vantor_add_gtest name)
  cmake_parse_arguments(ARG "QT_GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vantor_testmain GTest::gtest GTest::gmock ${ARG_LIBS})
  # The test bodies are not optimised, in either build: that would more than double their
  # compile time and save little, as the time is spent in the libraries they call, which keep
  # the build's own level.
  target_compile_options(${name} PRIVATE -O0)
  if(VANTOR_SANITIZE)
    # The undefined-behaviour checks stay in the libraries under test, where they count, and are
    # left out of the test bodies, where they take two fifths of the compile time. The address
    # checks stay in both: a test that keeps a window it closed is caught.
    target_compile_options(${name} PRIVATE -g1 -fno-sanitize=undefined)
  endif()
  # The test files of an area compile a few at a time as one unit: each file alone would parse,
  # instantiate and compile again the same Qt and test framework templates, which is half the
  # time of its build. A unit that large gains nothing from a precompiled header. Names in a
  # test file's anonymous namespace must therefore be unique among the test files of its area.
  # CMAKE_UNITY_BUILD=OFF turns the batches off here too, so each file is shown to include what
  # it uses.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${CMAKE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${VANTOR_TEST_UNITY_BATCH})
  # GCC takes the classes of an included file's anonymous namespace for ones a header shares.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
set(VANTOR_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together as one unit (1: each alone)")
