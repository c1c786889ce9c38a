# Read by ctest: registers one test per GoogleTest suite of a test program. The tests of a suite
# share a process; starting one process per test would cost more than most tests themselves.
function(zur880_add_suite_tests program executable)
  execute_process(COMMAND "${executable}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    # The program cannot even list its tests: let the run show why.
    add_test("${program}:listing" "${executable}" --gtest_list_tests)
    return()
  endif()
  # Suite lines stand at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."); tests are
  # indented. The listing is matched as a whole: its parameter texts may hold ";" or "[".
  string(REGEX MATCHALL "\n[^ \n#][^ \n]*\\." suites "\n${listing}")
  foreach(match IN LISTS suites)
    string(REGEX REPLACE "^\n(.*)\\.$" "\\1" suite "${match}")
    add_test("${program}:${suite}" "${executable}" "--gtest_filter=${suite}.*")
    set_tests_properties("${program}:${suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
