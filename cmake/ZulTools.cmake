# The outside programs the build runs, each found once and checked against the
# oldest version the build is known to work with (Debian 12's own). A missing
# or too old tool stops the configure step with one line naming the tool, the
# version found and the version needed (each message starts with a space,
# which keeps CMake from folding it over several lines).
#
#   zul_require_tool(<var> <program> <minimum> <package> [PATHS <folder>...] [ARGS <version args>...])
#       sets <var> (a cache entry) to the program's path. The version is the
#       first dotted number in what "<program> <version args>" prints
#       (default: --version).
#   zul_require_compiler_version(<lang> <minimum>)
#       the same check for the compiler of <lang>.

function(zul_require_tool var program minimum package)
    cmake_parse_arguments(ARG "" "" "PATHS;ARGS" ${ARGN})
    if(NOT ARG_ARGS)
        set(ARG_ARGS --version)
    endif()
    if(ARG_PATHS)
        find_program(${var} ${program} PATHS ${ARG_PATHS} NO_DEFAULT_PATH)
    else()
        find_program(${var} ${program})
    endif()
    if(NOT ${var})
        message(FATAL_ERROR " ${program}: not found, version ${minimum} or newer needed (Debian package ${package})")
    endif()
    execute_process(COMMAND ${${var}} ${ARG_ARGS} OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE result TIMEOUT 60)
    string(REGEX MATCH "[0-9]+\\.[0-9]+(\\.[0-9]+)*" found "${output}")
    if(found STREQUAL "")
        message(FATAL_ERROR " ${program}: version unknown (${${var}} ${ARG_ARGS} printed no version), "
                            "version ${minimum} or newer needed (Debian package ${package})")
    endif()
    if(found VERSION_LESS minimum)
        message(FATAL_ERROR " ${program}: version ${found} found at ${${var}}, "
                            "version ${minimum} or newer needed (Debian package ${package})")
    endif()
endfunction()

function(zul_require_compiler_version lang minimum)
    if(CMAKE_${lang}_COMPILER_VERSION VERSION_LESS minimum)
        message(FATAL_ERROR " ${CMAKE_${lang}_COMPILER}: version ${CMAKE_${lang}_COMPILER_VERSION} found, "
                            "version ${minimum} or newer needed")
    endif()
endfunction()
