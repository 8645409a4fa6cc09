# Runs talkmatch over the golden corpus and compares its output with the golden file.
#   cmake -DTOOL=<talkmatch> -DFOLDER=<talk folder> -DCORPUS=<corpus> -DGOLDEN=<golden>
#         [-DACTUAL=<where to write the output on a mismatch>] [-DUPDATE=ON] -P run_golden.cmake
# With UPDATE=ON the golden file is rewritten from the tool's output instead.
execute_process(COMMAND ${EMULATOR} "${TOOL}" "${FOLDER}" --script
  INPUT_FILE "${CORPUS}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "talkmatch failed (${rc}): ${err}")
endif()
if(UPDATE)
  file(WRITE "${GOLDEN}" "${out}")
  message(STATUS "rewrote ${GOLDEN}")
  return()
endif()
file(READ "${GOLDEN}" expected)
if(NOT out STREQUAL expected)
  if(NOT ACTUAL)
    set(ACTUAL "${GOLDEN}.actual")
  endif()
  file(WRITE "${ACTUAL}" "${out}")
  execute_process(COMMAND diff -u "${GOLDEN}" "${ACTUAL}")
  message(FATAL_ERROR "talkmatch output differs from ${GOLDEN}; the output is in ${ACTUAL}")
endif()
