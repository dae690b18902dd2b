# SPDX-License-Identifier: BSD-3-Clause
# Writes a diagram file of one shape, measures the peak RSS of the host on
# it (in FORMAT, to standard output or with OUTPUT=file to a file) and of
# the tree alone on the same diagram, and holds the host to the tree's own
# plus twice the file plus 40 MiB (unless BOUND is off). A picture refused
# as too large to lay out (exit 2) counts as a run.
set(file ${WORK_DIR}/memory-${SHAPE}.json)
execute_process(COMMAND ${SHAPES} write ${SHAPE} ${MEGABYTES} ${file} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "shape_memory write failed: ${rc}")
endif()
file(SIZE ${file} bytes)
execute_process(COMMAND ${SHAPES} tree ${SHAPE} ${MEGABYTES} OUTPUT_VARIABLE tree_kib RESULT_VARIABLE rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "shape_memory tree failed: ${rc}")
endif()
if(NOT DEFINED FORMAT)
    set(FORMAT table)
endif()
set(args ${file} --format ${FORMAT})
set(result ${WORK_DIR}/memory-${SHAPE}-${FORMAT}.out)
if(OUTPUT STREQUAL "file")
    list(APPEND args -o ${result})
endif()
execute_process(COMMAND ${SHAPES} peak ${TOOL} ${args} OUTPUT_VARIABLE tool_kib ERROR_VARIABLE err RESULT_VARIABLE rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE ${file} ${result})
if(rc EQUAL 1 AND FORMAT STREQUAL "svg" AND err MATCHES "where pictures are laid out up to")
    set(rc 0)
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "blockorder failed on the ${SHAPE} file: ${err}")
endif()
math(EXPR bound_kib "${tree_kib} + 2 * ${bytes} / 1024 + 40 * 1024")
math(EXPR file_kib "${bytes} / 1024")
message(STATUS "${SHAPE} as ${FORMAT}: file ${file_kib} KiB, tree alone ${tree_kib} KiB, host ${tool_kib} KiB, bound ${bound_kib} KiB")
if(NOT DEFINED BOUND OR BOUND)
    set(BOUND ON)
endif()
if(BOUND AND tool_kib GREATER bound_kib)
    message(FATAL_ERROR "the host's peak ${tool_kib} KiB is past ${bound_kib} KiB")
endif()
