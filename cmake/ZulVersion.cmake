# One version for every binary this build makes for Windows: the project's.
# Windows build only.
#
#   ZULCONNECTION_COMPANY_NAME, ZULCONNECTION_COPYRIGHT
#       the publisher and the copyright line of the version resources (and the LICENSE)
#   zul_version_resource(<target> <file name> <description>)
#       gives target a version resource (FileVersion and ProductVersion the
#       project's, CompanyName, LegalCopyright, FileDescription, ProductName
#       "ZULConnection") and the project's major.minor as its PE image version

set(ZULCONNECTION_COMPANY_NAME "The ZULConnection developers" CACHE STRING
    "The publisher named in the version resources")
set(ZULCONNECTION_COPYRIGHT "Copyright (C) 2026 ${ZULCONNECTION_COMPANY_NAME}" CACHE STRING
    "The copyright line of the version resources")
foreach(value ZULCONNECTION_COMPANY_NAME ZULCONNECTION_COPYRIGHT)
    if(${value} MATCHES "[\"\\\\\n]")
        message(FATAL_ERROR " ${value} may hold no quote, backslash or line break")
    endif()
endforeach()

function(zul_version_resource target file_name description)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(ZUL_RC_FILE_TYPE VFT_APP)
    else()
        set(ZUL_RC_FILE_TYPE VFT_DLL)
    endif()
    set(ZUL_RC_COMPANY "${ZULCONNECTION_COMPANY_NAME}")
    set(ZUL_RC_COPYRIGHT "${ZULCONNECTION_COPYRIGHT}")
    set(ZUL_RC_DESCRIPTION "${description}")
    set(ZUL_RC_FILE_NAME "${file_name}")
    get_filename_component(ZUL_RC_INTERNAL_NAME ${file_name} NAME_WE)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/version_resource.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # lld's MinGW driver takes --major-image-version but leaves the field 0.
    target_link_options(${target} PRIVATE -Wl,--Xlink=-version:${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endfunction()
