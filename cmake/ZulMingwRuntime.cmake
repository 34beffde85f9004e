# The C++ library every MinGW-side program and DLL links: Debian's MinGW-w64
# libstdc++.a with the section symbols of its COMDAT functions' unwind
# sections restored (mingw_runtime/restore_comdat_symbols.cpp says why), made
# at configure time in the build tree. Windows build only.
#
#   ZUL_MINGW_LIBSTDCXX   that copy of libstdc++.a, linked in place of the
#                         compiler's own (-nostdlib++)

find_program(ZULCONNECTION_HOST_CXX NAMES clang++ c++ DOC "C++ compiler for this machine's own build helpers")
if(NOT ZULCONNECTION_HOST_CXX)
    message(FATAL_ERROR " clang++: not found for this machine's build helpers (Debian package clang)")
endif()

set(zul_runtime_folder ${CMAKE_BINARY_DIR}/third_party/mingw-runtime)
set(zul_restore_source ${CMAKE_CURRENT_LIST_DIR}/mingw_runtime/restore_comdat_symbols.cpp)
set(zul_restore_program ${zul_runtime_folder}/restore_comdat_symbols)
set(zul_libstdcxx_source ${ZUL_MINGW_GCC_FOLDER}/libstdc++.a)
set(ZUL_MINGW_LIBSTDCXX ${zul_runtime_folder}/libstdc++.a)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zul_restore_source} ${zul_libstdcxx_source})

# zul_runtime_step(<what> <command...>): runs it in the objects folder, stops the configure step on failure.
function(zul_runtime_step what)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${zul_runtime_folder}/objects
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR " ${what} failed (${result}): ${output}")
    endif()
    set(zul_step_output "${output}" PARENT_SCOPE)
endfunction()

set(zul_restore_compile ${ZULCONNECTION_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Werror ${zul_restore_source}
                        -o ${zul_restore_program})
zul_compile_database_entry(${zul_restore_source} ${zul_runtime_folder} ${zul_restore_program} ${zul_restore_compile})

if(NOT EXISTS ${ZUL_MINGW_LIBSTDCXX} OR ${zul_libstdcxx_source} IS_NEWER_THAN ${ZUL_MINGW_LIBSTDCXX}
   OR ${zul_restore_source} IS_NEWER_THAN ${ZUL_MINGW_LIBSTDCXX})
    file(REMOVE_RECURSE ${zul_runtime_folder})
    file(MAKE_DIRECTORY ${zul_runtime_folder}/objects)
    zul_runtime_step("compiling ${zul_restore_source}" ${zul_restore_compile})
    # Its members keep their order; none of them share a name.
    zul_runtime_step("listing ${zul_libstdcxx_source}" ${CMAKE_AR} t ${zul_libstdcxx_source})
    string(REGEX REPLACE "\n$" "" zul_members "${zul_step_output}")
    string(REPLACE "\n" ";" zul_members "${zul_members}")
    zul_runtime_step("unpacking ${zul_libstdcxx_source}" ${CMAKE_AR} x ${zul_libstdcxx_source})
    zul_runtime_step("restoring the unwind sections' symbols" ${zul_restore_program} ${zul_members})
    string(STRIP "${zul_step_output}" zul_restored)
    zul_runtime_step("packing ${ZUL_MINGW_LIBSTDCXX}" ${CMAKE_AR} qcs ${ZUL_MINGW_LIBSTDCXX}.partial ${zul_members})
    file(RENAME ${ZUL_MINGW_LIBSTDCXX}.partial ${ZUL_MINGW_LIBSTDCXX})
    file(REMOVE_RECURSE ${zul_runtime_folder}/objects)
    message(STATUS "libstdc++.a with the symbols of ${zul_restored} unwind sections restored: ${ZUL_MINGW_LIBSTDCXX}")
endif()
