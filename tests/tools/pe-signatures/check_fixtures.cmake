# The pe-signatures program as the signing steps call it, on the signed
# fixtures: its listing of each must be the one kept in expected-listings.txt,
# and verify must answer each signature as expected (0 holds, 1 does not).
# cmake -DSIGNATURES=<pe-signatures> -DFIXTURES=<folder> -P check_fixtures.cmake
set(verdicts
    "secondary-broken-then-other.dll 0 0" "secondary-broken-then-other.dll 1 1" "secondary-broken-then-other.dll 2 0"
    "tampered.dll 0 1" "expired.dll 0 1" "untrusted-root.dll 0 1" "wrong-usage.dll 0 1"
    "unsigned.dll 0 2")
file(READ ${FIXTURES}/expected-listings.txt expected)
set(listings "")
foreach(fixture expired secondary-broken-then-other tampered unsigned untrusted-root wrong-usage)
    execute_process(COMMAND ${SIGNATURES} list ${FIXTURES}/${fixture}.dll
                    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "pe-signatures list ${fixture}.dll failed (${result}): ${listing}")
    endif()
    string(APPEND listings "== ${fixture}.dll\n${listing}")
endforeach()
if(NOT listings STREQUAL expected)
    message(FATAL_ERROR "the listings differ from expected-listings.txt:\n${listings}")
endif()
foreach(verdict ${verdicts})
    string(REPLACE " " ";" verdict "${verdict}")
    list(GET verdict 0 file)
    list(GET verdict 1 index)
    list(GET verdict 2 status)
    execute_process(COMMAND ${SIGNATURES} verify ${FIXTURES}/${file} ${index} ${FIXTURES}/root.pem
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL status)
        message(FATAL_ERROR "pe-signatures verify ${file} ${index}: status ${result}, expected ${status}\n${output}")
    endif()
endforeach()
