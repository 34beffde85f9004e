# Tools of the build that run on the machine that builds; never shipped.
#
#   ZUL_PE_SIGNATURES    the path of pe-signatures (tools/pe-signatures), which
#                        reads and checks the Authenticode signatures of a PE file
#   zul_pe_signatures    the target that builds it
#
# A native build builds it as one of its own targets, tests included. The
# Windows build's compilers make Windows programs, so it builds the tool as a
# project of its own with the machine's C++ compiler.

if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    find_program(ZULCONNECTION_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
    set(zul_host_tools ${CMAKE_BINARY_DIR}/host-tools)
    set(ZUL_PE_SIGNATURES ${zul_host_tools}/pe-signatures/pe-signatures)
    ExternalProject_Add(zul_pe_signatures
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/pe-signatures
        BINARY_DIR ${zul_host_tools}/pe-signatures
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${ZULCONNECTION_HOST_CXX}
                   -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        INSTALL_COMMAND ""
        # Its own build decides what is out of date.
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${ZUL_PE_SIGNATURES} ${zul_host_tools}/pe-signatures/compile_commands.json
        LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
    zul_compile_database_sub_build(${zul_host_tools}/pe-signatures zul_pe_signatures)
else()
    add_subdirectory(tools/pe-signatures)
    add_custom_target(zul_pe_signatures)
    add_dependencies(zul_pe_signatures pe-signatures)
    set(ZUL_PE_SIGNATURES $<TARGET_FILE:pe-signatures>)
endif()
