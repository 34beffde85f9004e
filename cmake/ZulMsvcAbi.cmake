# The code that meets the framework speaks the Microsoft C++ ABI, as a
# framework and hosts built with MSVC do: it is compiled by clang for
# x86_64-pc-windows-msvc, with no C++ library, no exceptions, no RTTI, no
# default-library directives and no thread-safe statics (whose helpers only the
# Microsoft runtime has). lld links those objects into the MinGW-built DLLs;
# what they need from a runtime comes from zul_msvc_runtime
# (src/framework_api/msvc_runtime_win32.cpp). The files compiled so are named
# *_msvc, and each has its entry in the compile database with the arguments it
# is compiled with (ZulCompileDatabase.cmake). Windows build only.
#
#   ZUL_MSVC_ABI_FLAGS             the compile flags of that mode
#   zul_msvc_abi_library(<name> SOURCES <files...> [INCLUDES <folders...>] [DEFINITIONS <names...>])
#       a static library of those files' objects, compiled in that mode; any
#       MinGW target may link it
#   zul_msvc_abi_program(<name> SOURCES <files...> ENTRY <function> [INCLUDES ...] [DEFINITIONS ...]
#                        [IMPORTS <targets...>])
#       bin/<name>.exe built wholly in that mode and linked by lld-link with no
#       runtime at all: entry point ENTRY, kernel32 and the import libraries of
#       the IMPORTS targets (DLLs of this build); a target <name>

zul_require_tool(ZULCONNECTION_CLANG clang 14 clang)
zul_require_tool(ZULCONNECTION_LLD_LINK lld-link 14 lld)
# llvm-dlltool prints no version; it comes with llvm-readobj, whose version ZulRelease.cmake checks.
find_program(ZULCONNECTION_LLVM_DLLTOOL llvm-dlltool)
if(NOT ZULCONNECTION_LLVM_DLLTOOL)
    message(FATAL_ERROR " llvm-dlltool: not found (Debian package llvm)")
endif()
execute_process(COMMAND ${ZULCONNECTION_CLANG} -print-resource-dir
                OUTPUT_VARIABLE zul_clang_resources OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE zul_result)
if(NOT zul_result EQUAL 0 OR NOT EXISTS ${zul_clang_resources}/include/stddef.h)
    message(FATAL_ERROR "${ZULCONNECTION_CLANG}: no resource headers found (clang -print-resource-dir)")
endif()
# kernel32's import library from the MinGW-w64 sysroot, which lld-link reads as well.
find_library(ZULCONNECTION_KERNEL32_IMPORT kernel32 REQUIRED)

# Only clang's own resource headers (stddef.h, stdint.h, ...): nothing of a C++
# library or of any outside Windows SDK is on the include path.
set(ZUL_MSVC_ABI_FLAGS
    --target=x86_64-pc-windows-msvc -std=c++17 -O2
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-autolink -fno-stack-protector
    -nostdinc -isystem ${zul_clang_resources}/include
    ${ZUL_DEBUG_INFORMATION}
    ${ZUL_WARNINGS})

# Compiles each source into <binary dir>/<name>.msvc/<stem>.obj; the object paths in out.
function(zul_msvc_abi_objects out name)
    cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;DEFINITIONS" ${ARGN})
    set(flags ${ZUL_MSVC_ABI_FLAGS})
    foreach(folder IN LISTS ARG_INCLUDES)
        list(APPEND flags -I${folder})
    endforeach()
    foreach(definition IN LISTS ARG_DEFINITIONS)
        list(APPEND flags -D${definition})
    endforeach()
    set(objects "")
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(path ${source} ABSOLUTE)
        get_filename_component(stem ${source} NAME_WE)
        set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.msvc/${stem}.obj)
        set(command ${ZULCONNECTION_CLANG} ${flags} -MD -MF ${object}.d -c ${path} -o ${object})
        # Tools see the file as it is compiled (cmake/ZulCompileDatabase.cmake).
        zul_compile_database_entry(${path} ${CMAKE_CURRENT_BINARY_DIR} ${object} ${command})
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${command}
            DEPENDS ${path}
            DEPFILE ${object}.d
            COMMENT "Compiling ${source} for the Microsoft C++ ABI"
            VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    set(${out} ${objects} PARENT_SCOPE)
endfunction()

function(zul_msvc_abi_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;DEFINITIONS" ${ARGN})
    zul_msvc_abi_objects(objects ${name} SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES}
                         DEFINITIONS ${ARG_DEFINITIONS})
    add_library(${name} STATIC ${objects})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

function(zul_msvc_abi_program name)
    cmake_parse_arguments(ARG "" "ENTRY" "SOURCES;INCLUDES;DEFINITIONS;IMPORTS" ${ARGN})
    zul_msvc_abi_objects(objects ${name} SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES}
                         DEFINITIONS ${ARG_DEFINITIONS})
    set(imports ${ZULCONNECTION_KERNEL32_IMPORT})
    foreach(target IN LISTS ARG_IMPORTS)
        list(APPEND imports $<TARGET_LINKER_FILE:${target}>)
    endforeach()
    set(program ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.exe)
    add_custom_command(
        OUTPUT ${program}
        COMMAND ${ZULCONNECTION_LLD_LINK} /nologo /nodefaultlib /subsystem:console /entry:${ARG_ENTRY}
                /out:${program} ${objects} ${imports}
        DEPENDS ${objects} ${ARG_IMPORTS}
        COMMENT "Linking ${name}.exe (Microsoft C++ ABI, no runtime)"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${program})
endfunction()
