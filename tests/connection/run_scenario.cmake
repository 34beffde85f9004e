# One scenario test: lays out a fresh host installation in FOLDER (FILES, "|"
# between them), runs its host on SCENARIO with WINE (the command, "|" between
# its words) and fails unless every step succeeded (status 0), or, with
# FAILING_STEPS (step numbers, "|" between them), unless exactly those steps
# failed (status 1). The host writes the SDK stand-ins' journal and script
# into the installation, where they stay for a look after the run.
foreach(variable FOLDER FILES SCENARIO WINE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "run_scenario.cmake needs -D${variable}=...")
    endif()
endforeach()
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" wine "${WINE}")

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY ${files} DESTINATION "${FOLDER}")

string(REPLACE "/" "\\" windows_folder "Z:${FOLDER}")
string(REPLACE "/" "\\" windows_scenario "Z:${SCENARIO}")
set(host "${windows_folder}\\mor-host.exe" "${windows_folder}\\ZULConnection.dll" "${windows_scenario}")
if(NOT DEFINED FAILING_STEPS)
    execute_process(COMMAND ${wine} ${host} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the host ended with status ${status}")
    endif()
    return()
endif()

string(REPLACE "|" ";" expected_failures "${FAILING_STEPS}")
execute_process(COMMAND ${wine} ${host} --json RESULT_VARIABLE status OUTPUT_VARIABLE account)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "the host ended with status ${status}, not 1 (a step failed):\n${account}")
endif()
string(JSON count LENGTH "${account}" steps)
math(EXPR last "${count} - 1")
set(failures "")
foreach(i RANGE ${last})
    string(JSON ok GET "${account}" steps ${i} ok)
    string(JSON index GET "${account}" steps ${i} index)
    if(NOT ok)
        string(JSON error GET "${account}" steps ${i} error)
        message(STATUS "step ${index} failed: ${error}")
        list(APPEND failures ${index})
    endif()
endforeach()
if(NOT failures STREQUAL expected_failures)
    message(FATAL_ERROR "the steps that failed are ${failures}; expected ${expected_failures}")
endif()
