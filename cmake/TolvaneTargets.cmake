# Helpers that keep each folder's CMakeLists.txt down to a few lines.
include_guard(GLOBAL)

# Every target sees includes relative to the source root: #include "model/dir_list.h".
function(tolvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# tolvane_add_test(NAME name SOURCES ... LIBS ... [GUI [WINDOW_MANAGER]] [TIMEOUT s] [LABELS ...])
# A GUI test runs on the offscreen platform with its own QApplication (tests/support/gui_main.cpp)
# and is labelled "gui", any other "unit"; LABELS adds labels of its own. A WINDOW_MANAGER test
# runs on a real X server with openbox (tests/e2e/window_manager.sh), labelled "e2e" too.
# A test whose cases were skipped (GTEST_SKIP) and none failed shows as skipped, not passed.
function(tolvane_add_test)
  cmake_parse_arguments(ARG "GUI;WINDOW_MANAGER" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "tolvane_add_test(${ARG_NAME}): unknown or empty arguments: "
                        "${ARG_UNPARSED_ARGUMENTS} ${ARG_KEYWORDS_MISSING_VALUES}")
  endif()
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "tolvane_add_test needs NAME and SOURCES")
  endif()
  if(ARG_GUI AND NOT TOLVANE_GUI)
    return()
  endif()
  if(ARG_GUI)
    list(PREPEND ARG_LABELS gui)
  else()
    list(PREPEND ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  set(target test_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} tolvane_testsupport GTest::gtest)
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE tolvane_guitestsupport)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set(env "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARG_WINDOW_MANAGER)
    add_test(NAME ${ARG_NAME} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/window_manager.sh
                                      $<TARGET_FILE:${target}>)
    list(APPEND ARG_LABELS e2e)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${target})
    if(ARG_GUI)
      list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  # GoogleTest lists the skipped cases last, after any failed ones: a summary that ends with the
  # list of skipped cases had no failure. (A skip expression overrides the exit status.)
  set(skipped_list "\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*")
  set(disabled "(\n *YOU HAVE [0-9]+ DISABLED TESTS?\n)?")
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}"
                       LABELS "${ARG_LABELS}"
                       SKIP_REGULAR_EXPRESSION "${skipped_list}${disabled}\n*$")
  if(ARG_WINDOW_MANAGER)
    tolvane_x_test(${ARG_NAME})
  endif()
endfunction()

# tolvane_x_test(NAME): the test `NAME` (of the calling folder) starts an X server. It carries
# TOLVANE_X_RUN=<build folder> in its environment and needs the fixture "x_session", whose
# cleanup (tests/e2e/leftovers.sh) fails on any process so tagged that is still running.
function(tolvane_x_test name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TOLVANE_X_RUN=${PROJECT_BINARY_DIR}")
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED x_session)
endfunction()

# tolvane_add_bench(NAME name SOURCES ... LIBS ...)
function(tolvane_add_bench)
  cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  if(ARG_GUI AND NOT TOLVANE_GUI)
    return()
  endif()
  add_executable(bench_${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# tolvane_add_fuzz(NAME name SOURCES ... LIBS ...): a libFuzzer target, run by .ci/run with the
# seed corpus fuzz/corpus/<name>/.
function(tolvane_add_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${ARG_NAME} PRIVATE ${ARG_LIBS})
endfunction()
