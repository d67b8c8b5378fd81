# icd_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [X11])
# One Qt Test executable registered with CTest. Tests run offscreen unless
# they need a real X server (X11), in which case they run under xvfb-run.
# A test some of whose cases skip (reference data or a program not here) and
# none fail is reported as skipped, with the cases and their reasons.
# Every test learns where the reference data lies, and where the built
# program and its sample files are.
set(run_qt_test ${CMAKE_CURRENT_LIST_DIR}/run-qt-test.sh)

function(icd_add_test name)
  cmake_parse_arguments(T "X11" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test icd_testsupport ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    ICD_SHARED_DATA="${ICD_SHARED_DATA}"
    ICD_BIN_DIR="${ICD_BIN_DIR}"
    ICD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(CMAKE_CROSSCOMPILING)
    # The Windows build: each test under Wine, on a private Xvfb, through
    # Windows' own platform as a clinic runs it (Qt's offscreen one has no
    # fonts on Windows).
    add_test(NAME ${name} COMMAND ${run_qt_test} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-qt-test.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=windows;ICD_WIN64=${ICD_WIN64};ICD_WIN64_DEPS=${ICD_WIN64_DEPS}")
  elseif(T_X11)
    add_test(NAME ${name} COMMAND ${run_qt_test} xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    # xvfb-run -a picks its display number racily: one X test at a time.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" RUN_SERIAL TRUE)
  else()
    add_test(NAME ${name} COMMAND ${run_qt_test} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=0" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()
