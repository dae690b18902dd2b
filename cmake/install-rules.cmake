# SPDX-License-Identifier: BSD-3-Clause
include(CMakePackageConfigHelpers)

set(BLOCKORDER_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/BlockOrder")

install(TARGETS blockorder velmora
    EXPORT BlockOrderTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/blockorder)

install(EXPORT BlockOrderTargets
    NAMESPACE BlockOrder::
    DESTINATION ${BLOCKORDER_CMAKE_DIR})

set(BLOCKORDER_TRANSLATIONS_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/blockorder/translations")
set(BLOCKORDER_SCHEMA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/blockorder/schema")
configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/BlockOrderConfig.cmake.in
    ${PROJECT_BINARY_DIR}/BlockOrderConfig.cmake
    INSTALL_DESTINATION ${BLOCKORDER_CMAKE_DIR}
    PATH_VARS BLOCKORDER_TRANSLATIONS_INSTALL_DIR BLOCKORDER_SCHEMA_INSTALL_DIR)
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/BlockOrderConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/BlockOrderConfig.cmake
    ${PROJECT_BINARY_DIR}/BlockOrderConfigVersion.cmake
    DESTINATION ${BLOCKORDER_CMAKE_DIR})

# The .pc file's prefix relative to its own directory, unless the layout
# puts it outside the prefix.
set(BLOCKORDER_PC_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(BLOCKORDER_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH BLOCKORDER_PC_UP "/prefix/${BLOCKORDER_PC_DIR}" "/prefix")
    string(REGEX REPLACE "/$" "" BLOCKORDER_PC_UP "${BLOCKORDER_PC_UP}")
    set(BLOCKORDER_PC_PREFIX "\${pcfiledir}/${BLOCKORDER_PC_UP}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/blockorder.pc.in
    ${PROJECT_BINARY_DIR}/blockorder.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/blockorder.pc
    DESTINATION ${BLOCKORDER_PC_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/blockorder)
