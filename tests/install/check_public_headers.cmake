# Installs the build into PREFIX, then compiles every installed header alone:
# the SDK client's (and the framework API's) with only their own folder on the
# include path, the stand-ins' with that folder and their own. With
# MSVC_COMPILER, the headers a host or framework built for the Microsoft C++
# ABI includes (the framework's API, the exported class, the stand-in's
# control functions) also compile alone in that mode, with no C++ library.
# -D BUILD_DIR=<build> -D PREFIX=<folder> -D COMPILER=<c++> -D FLAGS=<the build's flags: -Dx|-Dy...>
# [-D MSVC_COMPILER=<clang> -D MSVC_FLAGS=<flag|flag...>]
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" FLAGS "${FLAGS}")
include(${CMAKE_CURRENT_LIST_DIR}/install_build.cmake)
zul_install_build(${BUILD_DIR} ${PREFIX})

set(include ${PREFIX}/include/ZULConnection)
file(GLOB_RECURSE headers RELATIVE ${include} ${include}/*.h)
if(NOT headers)
    message(FATAL_ERROR "no headers installed under ${include}")
endif()
# Headers a subsystem keeps to itself lie in its internal/ folder.
foreach(header IN LISTS headers)
    if(header MATCHES "(^|/)internal/")
        message(FATAL_ERROR "internal header installed: ${header}")
    endif()
endforeach()

set(failed "")
set(source ${PREFIX}/include_alone.cpp)
set(failed "")
# Compiles each header of the list (relative to root) alone with the given include folders.
function(check_alone root headers)
    set(include_flags ${ARGN})
    list(TRANSFORM include_flags PREPEND -I)
    if(NOT DEFINED compile)
        set(compile ${COMPILER} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${FLAGS})
    endif()
    foreach(header IN LISTS headers)
        file(WRITE ${source} "#include \"${header}\"\n")
        execute_process(COMMAND ${compile} -fsyntax-only ${include_flags} ${source}
                        RESULT_VARIABLE result ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            message(STATUS "${root}/${header} does not compile alone:\n${errors}")
            list(APPEND failed ${root}/${header})
        endif()
    endforeach()
    set(failed ${failed} PARENT_SCOPE)
endfunction()

check_alone(${include} "${headers}" ${include})
set(standins ${PREFIX}/standins/include)
file(GLOB_RECURSE standin_headers RELATIVE ${standins} ${standins}/*.h)
check_alone(${standins} "${standin_headers}" ${include} ${standins})

set(msvc_message "")
if(DEFINED MSVC_COMPILER)
    string(REPLACE "|" ";" MSVC_FLAGS "${MSVC_FLAGS}")
    set(compile ${MSVC_COMPILER} ${MSVC_FLAGS})
    set(msvc_headers connection/zul_connection.h)
    foreach(header IN LISTS headers)
        if(header MATCHES "^mor/")
            list(APPEND msvc_headers ${header})
        endif()
    endforeach()
    check_alone(${include} "${msvc_headers}" ${include})
    check_alone(${standins} "mor/framework_standin.h" ${include} ${standins})
    list(LENGTH msvc_headers msvc_count)
    math(EXPR msvc_count "${msvc_count} + 1")
    set(msvc_message ", ${msvc_count} of them also for the Microsoft C++ ABI")
    unset(compile)
endif()

list(LENGTH headers count)
list(LENGTH standin_headers standin_count)
if(failed)
    message(FATAL_ERROR "headers that need more than the installed ones: ${failed}")
endif()
message(STATUS "${count} installed headers and ${standin_count} of the stand-ins compile on their own${msvc_message}")
