# SPDX-License-Identifier: BSD-3-Clause
# Installs the build into a scratch prefix and moves it, then builds and runs
# the consumer program against the moved copy twice: through find_package()
# and with the pkg-config file's flags alone.
set(INSTALLED ${WORK_DIR}/prefix)
set(PREFIX ${WORK_DIR}/moved)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${INSTALLED} --config ${CONFIG})
file(RENAME ${INSTALLED} ${PREFIX})

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(GLOB_RECURSE libs ${PREFIX}/*/libblockorder.so)
list(GET libs 0 lib)
get_filename_component(libdir ${lib} DIRECTORY)
set(ENV{LD_LIBRARY_PATH} ${libdir}:$ENV{LD_LIBRARY_PATH})
run(${WORK_DIR}/build/consumer)

# The pkg-config file describes the same library, from where it now lies.
find_program(PKG_CONFIG pkg-config REQUIRED)
find_program(CXX NAMES c++ g++ REQUIRED)
file(GLOB_RECURSE pc_files ${PREFIX}/*/blockorder.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
foreach(query cflags libs translationsdir)
    if(query STREQUAL "translationsdir")
        set(arg --variable=translationsdir)
    else()
        set(arg --${query})
    endif()
    execute_process(COMMAND ${PKG_CONFIG} ${arg} blockorder
        OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "pkg-config ${arg} blockorder failed")
    endif()
    separate_arguments(${query} UNIX_COMMAND "${${query}}")
endforeach()
if(NOT translationsdir MATCHES "^${PREFIX}/")
    message(FATAL_ERROR "the moved .pc names ${translationsdir}, not a place under ${PREFIX}")
endif()
# Qt is built for position-independent code, which hosts then compile as.
run(${CXX} -std=c++17 -fPIC ${cflags} -DBLOCKORDER_TRANSLATIONS_DIR="${translationsdir}"
    ${SOURCE_DIR}/tests/consumer/main.cpp ${libs} -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc)

# The installed host finds the installed English messages.
if(EXISTS ${PREFIX}/bin/blockorder)
    # The library's own text, translated, as the JSON keeps it.
    execute_process(COMMAND ${PREFIX}/bin/blockorder --lang en -f json ${SOURCE_DIR}/examples/wiring-errors.json
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT out MATCHES "Feed flow input measurement point not set")
        message(FATAL_ERROR "installed blockorder --lang en: exit ${rc}: ${out}${err}")
    endif()
endif()
