# Adds the entries of the files compiled outside CMake's targets to the
# compile database CMake wrote (ZulCompileDatabase.cmake says which):
#   cmake -D DATABASE=<compile_commands.json> -D ENTRIES=<JSON array> -D PARTS=<databases, |-separated>
#         -D STATE=<folder> -P merge_compile_database.cmake
# CMake rewrites DATABASE only when it generates, so the file is either CMake's
# own or this script's last result; STATE keeps both, so that a second run
# starts from CMake's entries again instead of adding the same entries twice.

# The elements of a JSON array's text, without the brackets; "" for none.
function(zul_array_elements out text what)
    string(FIND "${text}" "[" first)
    string(FIND "${text}" "]" last REVERSE)
    if(first EQUAL -1 OR last LESS first)
        message(FATAL_ERROR "${what} holds no JSON array")
    endif()
    math(EXPR first "${first} + 1")
    math(EXPR length "${last} - ${first}")
    string(SUBSTRING "${text}" ${first} ${length} text)
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Appends the elements of the array in file to elements.
macro(zul_add_elements file)
    file(READ ${file} zul_text)
    zul_array_elements(zul_more "${zul_text}" ${file})
    if(NOT zul_more STREQUAL "")
        if(elements STREQUAL "")
            set(elements "${zul_more}")
        else()
            string(APPEND elements ",\n${zul_more}")
        endif()
    endif()
endmacro()

file(READ ${DATABASE} current)
set(cmake_part "${current}")
if(EXISTS ${STATE}/merged.json AND EXISTS ${STATE}/cmake.json)
    file(READ ${STATE}/merged.json merged)
    if(current STREQUAL merged)
        file(READ ${STATE}/cmake.json cmake_part)
    endif()
endif()
file(WRITE ${STATE}/cmake.json "${cmake_part}")

zul_array_elements(elements "${cmake_part}" ${DATABASE})
zul_add_elements(${ENTRIES})
string(REPLACE "|" ";" parts "${PARTS}")
foreach(part IN LISTS parts)
    zul_add_elements(${part})
endforeach()

set(result "[\n${elements}\n]\n")
file(WRITE ${DATABASE}.partial "${result}")
file(RENAME ${DATABASE}.partial ${DATABASE})
file(WRITE ${STATE}/merged.json "${result}")
