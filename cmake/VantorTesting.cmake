# vantor_add_gtest(<name> SOURCES ... [LIBS ...] [QT_GUI])
# One test executable per area, run as one CTest test: a process per test case would spend
# most of its time starting Qt under the sanitizers. A failure prints the failing cases.
function(vantor_add_gtest name)
  cmake_parse_arguments(ARG "QT_GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vantor_testmain GTest::gtest GTest::gmock ${ARG_LIBS})
  if(VANTOR_SANITIZE)
    # Optimising the test bodies under the sanitizers costs two thirds of the build and saves
    # little: the time is spent in the libraries they call.
    target_compile_options(${name} PRIVATE -O0 -g1)
  endif()
  list(LENGTH ARG_SOURCES count)
  if(count GREATER 3) # below that, building the header costs more than it saves
    if(ARG_QT_GUI)
      vantor_precompile(${name} TESTS QT_GUI)
    else()
      vantor_precompile(${name} TESTS)
    endif()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
