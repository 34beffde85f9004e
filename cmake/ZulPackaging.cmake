# The release archives, one zip per install component (cmake/ZulInstall.cmake),
# without a top folder, so that the runtime and development archives unpack
# into one prefix: cpack --preset release (./run release) writes them into
# <build>/packages. Windows build only.
#
#   ZUL_RELEASE_ARCHIVE_<component>   each archive's file name (Runtime, Development, StandIns)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ZULConnection)
set(CPACK_PACKAGE_VENDOR "${ZULCONNECTION_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development StandIns)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The signed binaries are packed as they are.
set(CPACK_STRIP_FILES OFF)
foreach(component Runtime Development StandIns)
    string(TOLOWER ${component} suffix)
    string(TOUPPER ${component} upper)
    set(CPACK_ARCHIVE_${upper}_FILE_NAME ZULConnection-${PROJECT_VERSION}-win64-${suffix})
    set(ZUL_RELEASE_ARCHIVE_${component} ${CPACK_ARCHIVE_${upper}_FILE_NAME}.zip)
endforeach()
include(CPack)
