# What an installation lays out, in three components (the release archives
# are made of them, cmake/ZulPackaging.cmake); the stand-ins go to a folder of
# their own, since they never ship beside a real host:
#
#   Runtime      bin/: ZULConnection.dll and zul-doctor.exe with their PDBs,
#                LICENSE.txt, THIRD-PARTY-NOTICES.txt, CHANGELOG.md
#   Development  lib/: ZULConnection.lib (Microsoft ABI), libZULConnection.dll.a
#                (MinGW), ZULConnection.def, the CMake package (lib/cmake/ZULConnection);
#                include/ZULConnection/: the exported class's header and the
#                framework API it builds on; bin/*.debug, the DWARF for gdb and addr2line
#   StandIns     standins/: the stand-in framework, host and SDK libraries and
#                the demo's installation
#
# No SDK client header is installed: the SDK client is compiled into the
# plug-in and offers a consumer nothing to link.
#
# The default prefix is a folder of the build tree, so that a plain
# cmake --install never puts Windows DLLs and headers into this machine's
# /usr/local; --prefix (or CMAKE_INSTALL_PREFIX) chooses another.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/install CACHE PATH "Where cmake --install lays out the build" FORCE)
endif()
include(GNUInstallDirs)

if(NOT WIN32)
    return()
endif()

include(ZulNotices)
include(CMakePackageConfigHelpers)

# Runtime.
zul_install_release_binary(ZULConnection bin COMPONENT Runtime DEBUG_COMPONENT Development)
zul_install_release_binary(zul-doctor bin COMPONENT Runtime DEBUG_COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION bin RENAME LICENSE.txt COMPONENT Runtime)
install(FILES ${ZUL_NOTICES_FILE} ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION bin COMPONENT Runtime)

# Development: the import libraries and the .def, the header and the package.
install(FILES $<TARGET_LINKER_FILE:ZULConnection> ${ZUL_MSVC_IMPORT_LIBRARY}
              ${PROJECT_SOURCE_DIR}/src/connection/ZULConnection.def
        DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/src/connection/zul_connection.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection/connection COMPONENT Development)
# The framework's API, on which the exported class's header builds; the
# stand-in framework's control header goes with the stand-ins.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/framework_api/mor
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection COMPONENT Development)
set(zul_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZULConnection)
set(ZUL_PACKAGE_BINDIR bin)
set(ZUL_PACKAGE_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(ZUL_PACKAGE_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/templates/ZULConnectionConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/ZULConnectionConfig.cmake
    INSTALL_DESTINATION ${zul_package_dir}
    PATH_VARS ZUL_PACKAGE_BINDIR ZUL_PACKAGE_LIBDIR ZUL_PACKAGE_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/ZULConnectionConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/ZULConnectionConfig.cmake
              ${CMAKE_BINARY_DIR}/package/ZULConnectionConfigVersion.cmake
        DESTINATION ${zul_package_dir} COMPONENT Development)

# StandIns.
install(TARGETS mor_api mor-host RUNTIME DESTINATION standins/bin COMPONENT StandIns
        ARCHIVE DESTINATION standins/lib COMPONENT StandIns)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/standins/framework/include/ DESTINATION standins/include COMPONENT StandIns)
install(FILES ${PROJECT_SOURCE_DIR}/examples/demo-scenario.json DESTINATION standins/examples COMPONENT StandIns)

# standins/demo: a host's installation that runs the demo as it stands, the
# same programs as the build's demo installation (the host, the stand-in
# framework, the plug-in and the stand-in SDK libraries side by side, so
# that the plug-in finds them beside itself), with the demo's scenario and
# run-demo.sh, which runs it there under Wine.
set(demo_programs ${ZUL_DEMO_INSTALLATION_TARGETS})
list(REMOVE_ITEM demo_programs ZULConnection zul-doctor)
install(TARGETS ${demo_programs} RUNTIME DESTINATION standins/demo COMPONENT StandIns
        LIBRARY DESTINATION standins/demo COMPONENT StandIns ARCHIVE DESTINATION standins/lib COMPONENT StandIns)
zul_install_release_binary(ZULConnection standins/demo COMPONENT StandIns)
zul_install_release_binary(zul-doctor standins/demo COMPONENT StandIns)
install(FILES ${PROJECT_SOURCE_DIR}/examples/demo-scenario.json DESTINATION standins/demo COMPONENT StandIns)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/standins/host/run-demo.sh DESTINATION standins/demo COMPONENT StandIns)

# What the rules above install, built alone: the target install-shipped builds
# only that and installs it, where the target install builds the whole build,
# every test and benchmark included, first.
add_custom_target(shipped)
add_dependencies(shipped ZULConnection zul-doctor zul_connection_msvc_import_library mor_api mor-host
                 ${ZUL_DEMO_INSTALLATION_TARGETS} zul_sdk_unsigned_standins)
add_custom_target(install-shipped COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} USES_TERMINAL VERBATIM)
add_dependencies(install-shipped shipped)
