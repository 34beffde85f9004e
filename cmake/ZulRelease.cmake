# What ships is a release build without debug information: the build's own
# binaries carry it (the tests and the demo use those), and beside each
# shipped copy lies its debug information in a file of its own, which the
# copy names by its debug link (a .gnu_debuglink section with the file's name
# and checksum), so that a debugger or addr2line can still symbolise a crash
# address of the shipped copy. Windows build only.
#
#   ZUL_RELEASE_DIR                  <build>/release, the shipped copies
#   zul_release_binary(<target>)     after each build of target: <file> in
#                                    ZUL_RELEASE_DIR without debug information
#                                    or symbols, and <file>.debug beside it
#   zul_install_release_binary(<target> <destination>)
#                                    installs both into destination

zul_require_tool(ZULCONNECTION_OBJCOPY x86_64-w64-mingw32-objcopy 2.40 binutils-mingw-w64-x86-64)

set(ZUL_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${ZUL_RELEASE_DIR})  # the commands below run in it

function(zul_release_binary target)
    set(shipped ${ZUL_RELEASE_DIR}/$<TARGET_FILE_NAME:${target}>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${ZULCONNECTION_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${shipped}.debug
        # The link is made in the release folder, so that it holds the file name alone.
        COMMAND ${ZULCONNECTION_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
                $<TARGET_FILE:${target}> ${shipped}
        WORKING_DIRECTORY ${ZUL_RELEASE_DIR}
        COMMENT "Making the shipped copy of $<TARGET_FILE_NAME:${target}> and its debug information"
        VERBATIM)
endfunction()

function(zul_install_release_binary target destination)
    set(shipped ${ZUL_RELEASE_DIR}/$<TARGET_FILE_NAME:${target}>)
    install(PROGRAMS ${shipped} DESTINATION ${destination})
    install(FILES ${shipped}.debug DESTINATION ${destination})
endfunction()
