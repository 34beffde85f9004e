# Runs the Windows build's programs under Wine, in a prefix inside the build tree,
# so that no test ever touches ~/.wine.

find_program(ZUL_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
find_program(ZUL_WINESERVER64 wineserver64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)

set(ZUL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(ZUL_WINE_ENV /usr/bin/env WINEPREFIX=${ZUL_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZUL_WINE_ENV} ${ZUL_WINE64})

# Test discovery runs the test programs at build time, so the prefix must exist first.
if(NOT EXISTS ${ZUL_WINEPREFIX}/system.reg)
    message(STATUS "Creating the Wine prefix ${ZUL_WINEPREFIX}")
    execute_process(COMMAND ${ZUL_WINE_ENV} ${ZUL_WINE64} wineboot -i
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE zul_wineboot_result)
    execute_process(COMMAND ${ZUL_WINE_ENV} ${ZUL_WINESERVER64} -w OUTPUT_QUIET ERROR_QUIET)
    if(NOT EXISTS ${ZUL_WINEPREFIX}/system.reg)
        message(FATAL_ERROR "wineboot could not create ${ZUL_WINEPREFIX} (result ${zul_wineboot_result})")
    endif()
endif()

# One command line that runs a Windows program of this build under the prefix.
string(JOIN " " ZUL_WINE_ENV_LINE ${ZUL_WINE_ENV})
string(JOIN " " ZUL_WINE_COMMAND_LINE ${ZUL_WINE_ENV} ${ZUL_WINE64})

# The first Wine process of a prefix starts the prefix's services, which inherit
# that process's standard streams and keep them open. Test discovery reads a test
# program's output through a pipe and would then wait for the services to end,
# so they are started first here, with every stream on /dev/null, under a server
# that stays up for a minute after its last client. Every test program depends on it.
add_custom_target(wine_services
    COMMAND sh -c "( ${ZUL_WINE_ENV_LINE} ${ZUL_WINESERVER64} -p60 </dev/null >/dev/null 2>&1 || true ) && ${ZUL_WINE_COMMAND_LINE} cmd /c exit 0 </dev/null >/dev/null 2>&1"
    VERBATIM)
