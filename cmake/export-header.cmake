# SPDX-License-Identifier: BSD-3-Clause
include(GenerateExportHeader)

# Generates <file_name> with <BASE>_EXPORT for <target>, defined while the
# target itself builds (<BASE>_LIBRARY), and puts it on the target's include
# path; the header keeps the name that hosts already include.
function(blockorder_export_header target base file_name)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/export)
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL ${base}_LIBRARY)
    generate_export_header(${target}
        BASE_NAME ${base}
        EXPORT_MACRO_NAME ${base}_EXPORT
        EXPORT_FILE_NAME ${dir}/${file_name})
    target_sources(${target} PRIVATE ${dir}/${file_name})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${dir}>)
endfunction()
