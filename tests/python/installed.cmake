# SPDX-License-Identifier: BSD-3-Clause
# Installs the build into a scratch prefix and moves it, then imports the
# module from there as the README says and orders an example: the module
# finds the libraries and its messages relative to where it lies.
set(INSTALLED ${WORK_DIR}/prefix)
set(PREFIX ${WORK_DIR}/moved)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${INSTALLED} --config ${CONFIG}
    OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed (${rc})")
endif()
file(RENAME ${INSTALLED} ${PREFIX})
foreach(file __init__.py __init__.pyi py.typed)
    if(NOT EXISTS ${PREFIX}/${PYTHON_DIR}/blockorder/${file})
        message(FATAL_ERROR "no ${file} in the package in ${PREFIX}/${PYTHON_DIR}")
    endif()
endforeach()

set(ENV{PYTHONPATH} ${PREFIX}/${PYTHON_DIR})
execute_process(COMMAND ${PYTHON} -c
        "import blockorder, sys; assert blockorder.__version__; r = blockorder.order(sys.argv[1], lang='en'); print(blockorder.__file__); print(r['levels'][0]); print(blockorder.order(sys.argv[2], lang='en')['errors'][0]['text'])"
        ${EXAMPLES}/tank-level.json ${EXAMPLES}/wiring-errors.json
    WORKING_DIRECTORY ${WORK_DIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(expected "${PREFIX}/${PYTHON_DIR}/blockorder.+\n{'id': 'LT101', 'level': 1, 'slack': 0, 'step': 1}\nFeed flow input measurement point not set\n")
if(NOT rc EQUAL 0 OR NOT out MATCHES "^${expected}$")
    message(FATAL_ERROR "the installed module gave (${rc}):\n${out}${err}")
endif()
