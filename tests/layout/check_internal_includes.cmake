# A subsystem's internal/ headers are its own: only the files of that
# subsystem, the tests and the benchmarks (which measure its parts) include
# them; every other file, zul-doctor's among them, includes the headers that
# sit in the subsystem's folder itself.
# cmake -DSOURCE=<source tree> -P check_internal_includes.cmake
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/src/* ${SOURCE}/tools/* ${SOURCE}/standins/*)
set(wrong "")
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(h|c|cpp)$")
        continue()
    endif()
    file(STRINGS ${SOURCE}/${file} includes REGEX "^#include \"[a-z_]+/internal/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([a-z_]+)/internal/" found "${line}")
        set(subsystem ${CMAKE_MATCH_1})
        if(NOT file MATCHES "^src/${subsystem}/")
            string(APPEND wrong "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(wrong)
    message(FATAL_ERROR "internal/ headers included from outside their subsystem (move the header out of internal/, "
                        "or include a header of the subsystem's own folder):${wrong}")
endif()
