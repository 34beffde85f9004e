# Everything the Windows build knows about Wine, in one place: the programs, the
# prefix inside the build tree (so that nothing ever touches ~/.wine), the
# environment of every Wine process, the server, and Windows paths.
#
# For the rest of the build:
#   ZUL_WINEPREFIX                 the prefix folder
#   ZUL_WINE_ENV, ZUL_WINE_ENV_LINE  the environment, as a command prefix (list / one line)
#   ZUL_WINE_COMMAND, ZUL_WINE_COMMAND_LINE
#                                  runs a Windows program: <it> program.exe args...
#                                  (also the cross-compiling emulator, so add_test,
#                                  add_custom_command and add_custom_target prefix it
#                                  to the build's own programs by themselves)
#   ZUL_WINESERVER_COMMAND, ZUL_WINESERVER_COMMAND_LINE
#                                  the prefix's wineserver: <it> -p | -k | -w
#   ZUL_WINE_START_COMMAND         starts the server and the prefix's services with
#                                  closed streams (see below); a COMMAND for custom
#                                  targets that then run programs under Wine
#   ZUL_WINE_START_LINE            the same as one shell command line, for scripts
#   zul_wine_start_line(<out> <persist>)  that line with another wineserver persistence
#   ZUL_WINE_FIXTURE               the CTest fixture that keeps one server up for a run
#   zul_windows_path(<out> <path>) the Windows form of a path of this machine
#   zul_add_wine_fixture()         adds the fixture's two tests (call it where tests live)
#   zul_tests_use_wine(<tests...>) makes tests require the fixture

zul_require_tool(ZULCONNECTION_WINE64 wine64 8.0 wine64 PATHS /usr/lib/wine)
zul_require_tool(ZULCONNECTION_WINESERVER64 wineserver64 8.0 wine64 PATHS /usr/lib/wine)
zul_require_tool(ZULCONNECTION_SETARCH setarch 2.38 util-linux)

set(ZUL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# Without address randomisation: now and then (about 1 start in 3,000 here) a
# randomised layout takes the fixed address of Wine's shared user data, and the
# process ends at once with status 1 ("failed to map the shared user data").
# With a UTF-8 locale whatever the caller's holds: Wine stores file names
# through the Unix locale, and without a UTF-8 one a name such as "straße.txt"
# cannot be created (LANG is unset in a bare root or under env -i).
set(ZUL_WINE_ENV ${ZULCONNECTION_SETARCH} x86_64 -R
    /usr/bin/env LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEPREFIX=${ZUL_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(ZUL_WINE_COMMAND ${ZUL_WINE_ENV} ${ZULCONNECTION_WINE64})
set(ZUL_WINESERVER_COMMAND ${ZUL_WINE_ENV} ${ZULCONNECTION_WINESERVER64})
string(JOIN " " ZUL_WINE_ENV_LINE ${ZUL_WINE_ENV})
string(JOIN " " ZUL_WINE_COMMAND_LINE ${ZUL_WINE_COMMAND})
string(JOIN " " ZUL_WINESERVER_COMMAND_LINE ${ZUL_WINESERVER_COMMAND})
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZUL_WINE_COMMAND})

# Test discovery runs the test programs at build time, so the prefix must exist first.
if(NOT EXISTS ${ZUL_WINEPREFIX}/system.reg)
    message(STATUS "Creating the Wine prefix ${ZUL_WINEPREFIX}")
    execute_process(COMMAND ${ZUL_WINE_COMMAND} wineboot -i
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE zul_wineboot_result)
    execute_process(COMMAND ${ZUL_WINESERVER_COMMAND} -w OUTPUT_QUIET ERROR_QUIET)
    if(NOT EXISTS ${ZUL_WINEPREFIX}/system.reg)
        message(FATAL_ERROR "wineboot could not create ${ZUL_WINEPREFIX} (result ${zul_wineboot_result})")
    endif()
endif()

# The first Wine process of a prefix starts the prefix's services, which inherit
# that process's standard streams and keep them open: a reader of its output
# (test discovery, a build step) would wait for the services to end. So the
# server is started first, then the services, with every stream on /dev/null.
# A server already running is kept. persist is wineserver's option for how long
# the server stays up after its last client: -p60 a minute, -p until killed.
function(zul_wine_start_line out persist)
    set(${out}
        "( ${ZUL_WINESERVER_COMMAND_LINE} ${persist} </dev/null >/dev/null 2>&1 || true ) && ${ZUL_WINE_COMMAND_LINE} cmd /c exit 0 </dev/null >/dev/null 2>&1"
        PARENT_SCOPE)
endfunction()
zul_wine_start_line(ZUL_WINE_START_LINE -p60)
set(ZUL_WINE_START_COMMAND sh -c "${ZUL_WINE_START_LINE}")

# Wine shows this machine's file system as drive Z:.
function(zul_windows_path out path)
    string(REPLACE "/" "\\" converted "${path}")
    set(${out} "Z:${converted}" PARENT_SCOPE)
endfunction()

set(ZUL_WINE_FIXTURE wineserver)

# One server for the whole CTest run: without it every test program would start
# (and stop) its own, about 2.5 s each. It persists until the cleanup test.
function(zul_add_wine_fixture)
    zul_wine_start_line(start_line -p)
    add_test(NAME wineserver.start COMMAND sh -c "${start_line}")
    set_tests_properties(wineserver.start PROPERTIES FIXTURES_SETUP ${ZUL_WINE_FIXTURE})
    add_test(NAME wineserver.stop
             COMMAND sh -c "${ZUL_WINESERVER_COMMAND_LINE} -k </dev/null >/dev/null 2>&1 || true")
    set_tests_properties(wineserver.stop PROPERTIES FIXTURES_CLEANUP ${ZUL_WINE_FIXTURE})
endfunction()

function(zul_tests_use_wine)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED ${ZUL_WINE_FIXTURE})
endfunction()
