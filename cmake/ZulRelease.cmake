# What ships is what the build makes and the tests run: each shipped binary
# (the plug-in and zul-doctor), linked with its PDB beside it, which Visual
# Studio and WinDbg read (CodeView with line tables, the framework side's
# included), and a debug-directory record that names the PDB by its file name
# alone (no build path). After the link, the binary's DWARF moves into
# <file>.debug beside it, which it names by its debug link (a .gnu_debuglink
# section with the file's name and checksum), for gdb and addr2line under Wine.
# Windows build only.
#
#   zul_release_binary(<target>)     links target so, and after each link makes
#                                    its .debug file, strips it and signs it
#                                    (cmake/ZulSigning.cmake)
#   zul_install_release_binary(<target> <destination> [COMPONENT <runtime>] [DEBUG_COMPONENT <development>])
#                                    installs it, its PDB and its .debug file

include(ZulSigning)
zul_require_tool(ZULCONNECTION_OBJCOPY x86_64-w64-mingw32-objcopy 2.40 binutils-mingw-w64-x86-64)
# What the tests read the debug directories and PDBs with.
zul_require_tool(ZULCONNECTION_LLVM_READOBJ llvm-readobj 14 llvm)
zul_require_tool(ZULCONNECTION_LLVM_PDBUTIL llvm-pdbutil 14 llvm)

function(zul_release_binary target)
    # %_PDB% is lld-link's name for the PDB's file name without its folder.
    target_link_options(${target} PRIVATE -Wl,--pdb= -Wl,--Xlink=-pdbaltpath:%_PDB%)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${ZULCONNECTION_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
                $<TARGET_FILE_NAME:${target}>.debug
        # Run in the binary's folder, so that the link holds the file name alone.
        COMMAND ${ZULCONNECTION_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
                $<TARGET_FILE_NAME:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        COMMENT "Moving the DWARF of $<TARGET_FILE_NAME:${target}> into its .debug file"
        VERBATIM)
    zul_sign_binary(${target})
endfunction()

function(zul_install_release_binary target destination)
    cmake_parse_arguments(ARG "" "COMPONENT;DEBUG_COMPONENT" "" ${ARGN})
    set(component "")
    if(ARG_COMPONENT)
        set(component COMPONENT ${ARG_COMPONENT})
    endif()
    set(debug_component ${component})
    if(ARG_DEBUG_COMPONENT)
        set(debug_component COMPONENT ${ARG_DEBUG_COMPONENT})
    endif()
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination} ${component})
    install(FILES $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.pdb DESTINATION ${destination}
            ${component})
    install(FILES $<TARGET_FILE:${target}>.debug DESTINATION ${destination} ${debug_component})
endfunction()
