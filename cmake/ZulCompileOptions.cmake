# Warning level, sanitizers and the static Windows runtime, for every target.

if(MSVC)
    message(FATAL_ERROR "This project builds with GCC/MinGW-w64 or clang only")
endif()

# The oldest compilers the build is known to work with: Debian 12's.
foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_ID STREQUAL "GNU")
        zul_require_compiler_version(${lang} 12)
    elseif(CMAKE_${lang}_COMPILER_ID STREQUAL "Clang")
        zul_require_compiler_version(${lang} 14)
    endif()
endforeach()

set(ZUL_WARNINGS -Wall -Wextra -Wpedantic)
if(ZULCONNECTION_WERROR)
    list(APPEND ZUL_WARNINGS -Werror)
endif()

# Applies the project's warnings to one of our own targets (never to third-party code).
function(zul_target_warnings target)
    target_compile_options(${target} PRIVATE ${ZUL_WARNINGS})
endfunction()

if(WIN32)
    # With these, our DLLs and EXEs import only Windows system DLLs and each other.
    add_link_options(-static-libgcc -static)
    # libstdc++ with its unwind sections' symbols restored, in place of the compiler's own.
    include(ZulMingwRuntime)
    add_link_options($<$<LINK_LANGUAGE:CXX>:-nostdlib++>)
    link_libraries($<$<LINK_LANGUAGE:CXX>:${ZUL_MINGW_LIBSTDCXX}>)
    # Debug information in both forms, whatever the build type: CodeView for the
    # PDBs that Visual Studio and WinDbg read, DWARF for gdb and addr2line
    # (cmake/ZulRelease.cmake keeps each where it belongs).
    set(ZUL_DEBUG_INFORMATION -g -gcodeview -gdwarf)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${ZUL_DEBUG_INFORMATION}>")
    set(ZUL_WINDOWS_DEFINITIONS UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
    add_compile_definitions(${ZUL_WINDOWS_DEFINITIONS})
endif()

if(ZULCONNECTION_SANITIZERS)
    if(WIN32)
        message(FATAL_ERROR "Sanitizers are for the native build only")
    endif()
    add_compile_options(-fsanitize=${ZULCONNECTION_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${ZULCONNECTION_SANITIZERS})
endif()
