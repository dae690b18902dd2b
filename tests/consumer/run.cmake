# SPDX-License-Identifier: BSD-3-Clause
# Installs the build into a scratch prefix, then configures, builds and runs
# the consumer project against it.
set(PREFIX ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
set(ENV{LD_LIBRARY_PATH} ${PREFIX}/lib:$ENV{LD_LIBRARY_PATH})
run(${WORK_DIR}/build/consumer)

# The pkg-config file describes the same library.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    file(GLOB_RECURSE pc_files ${PREFIX}/*/blockorder.pc)
    list(GET pc_files 0 pc_file)
    get_filename_component(pc_dir ${pc_file} DIRECTORY)
    set(ENV{PKG_CONFIG_PATH} ${pc_dir})
    run(${PKG_CONFIG} --exists --print-errors blockorder)
endif()

# The installed host finds the installed English messages.
if(EXISTS ${PREFIX}/bin/blockorder)
    execute_process(COMMAND ${PREFIX}/bin/blockorder --lang en ${SOURCE_DIR}/examples/wiring-errors.json
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT out MATCHES "Feed flow input measurement point not set")
        message(FATAL_ERROR "installed blockorder --lang en: exit ${rc}: ${out}${err}")
    endif()
endif()
