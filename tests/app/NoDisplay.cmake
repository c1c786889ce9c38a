# The code that needs no display stays so: none of these binaries loads Qt Widgets or Gui, not
# even through what it links.
# -DBINARIES=the binaries' paths, separated by "|"
string(REPLACE "|" ";" binaries "${BINARIES}")
foreach(binary ${binaries})
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE linked RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${binary} failed (${rc})")
  endif()
  if(linked MATCHES "libQt6(Widgets|Gui)")
    message(FATAL_ERROR "${binary} loads Qt ${CMAKE_MATCH_1}:\n${linked}")
  endif()
endforeach()
