# run(<command> <arguments...>): runs the command and stops the script, with
# the command and what it printed, unless it succeeds. Included by the
# certificate and signing scripts.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
    endif()
endfunction()
