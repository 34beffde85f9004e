# Installs the build into PREFIX, then compiles every installed header of the
# SDK client alone, with only the installed include folders on the path.
# -D BUILD_DIR=<build> -D PREFIX=<folder> -D COMPILER=<c++> -D DEFINITIONS=<-Dx|-Dy...>
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" DEFINITIONS "${DEFINITIONS}")
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

set(include ${PREFIX}/include/ZULConnection)
file(GLOB_RECURSE headers RELATIVE ${include} ${include}/*.h)
if(NOT headers)
    message(FATAL_ERROR "no headers installed under ${include}")
endif()
foreach(forbidden json/rapidjson_config.h json/json_node.h json/utf8_repair.h)
    if(forbidden IN_LIST headers)
        message(FATAL_ERROR "internal header installed: ${forbidden}")
    endif()
endforeach()

set(failed "")
set(source ${PREFIX}/include_alone.cpp)
foreach(header IN LISTS headers)
    file(WRITE ${source} "#include \"${header}\"\n")
    execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror ${DEFINITIONS}
                            -I${include} -I${PREFIX}/standins/include ${source}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(STATUS "${header} does not compile alone:\n${errors}")
        list(APPEND failed ${header})
    endif()
endforeach()
list(LENGTH headers count)
if(failed)
    message(FATAL_ERROR "headers that need more than the installed ones: ${failed}")
endif()
message(STATUS "${count} installed headers compile on their own")
