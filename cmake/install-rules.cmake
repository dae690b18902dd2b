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

configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/BlockOrderConfig.cmake.in
    ${PROJECT_BINARY_DIR}/BlockOrderConfig.cmake
    INSTALL_DESTINATION ${BLOCKORDER_CMAKE_DIR})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/BlockOrderConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/BlockOrderConfig.cmake
    ${PROJECT_BINARY_DIR}/BlockOrderConfigVersion.cmake
    DESTINATION ${BLOCKORDER_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/blockorder.pc.in
    ${PROJECT_BINARY_DIR}/blockorder.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/blockorder.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/blockorder)
