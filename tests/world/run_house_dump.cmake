# Runs house_dump with SCENEDUMP naming ACTUAL and compares the dump with GOLDEN.
# -DTOOL=<house_dump> -DACTUAL=<file> -DGOLDEN=<file>
file(REMOVE "${ACTUAL}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "SCENEDUMP=${ACTUAL}" ${EMULATOR} "${TOOL}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "house_dump failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${ACTUAL}" "${GOLDEN}" RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "the scene dump ${ACTUAL} differs from ${GOLDEN}")
endif()
