# SPDX-License-Identifier: BSD-3-Clause
# Generates a diagram file, orders it with the host, and checks that every
# block got a row.
set(file ${WORK_DIR}/large-${KIND}.json)
execute_process(COMMAND ${GENERATOR} ${KIND} ${BLOCKS} OUTPUT_FILE ${file} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_diagram failed: ${rc}")
endif()
execute_process(COMMAND ${TOOL} --format json ${file} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "blockorder exited with ${rc}: ${err}")
endif()
string(REGEX MATCHALL "\"level\"" rows "${out}")
list(LENGTH rows count)
if(NOT count EQUAL ${BLOCKS})
    message(FATAL_ERROR "expected ${BLOCKS} levelled blocks, got ${count}")
endif()
