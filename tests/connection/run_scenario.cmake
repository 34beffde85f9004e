# One scenario test: lays out a fresh host installation in FOLDER (FILES, "|"
# between them), runs its host on SCENARIO with WINE (the command, "|" between
# its words) and fails unless every step succeeded (status 0). The host writes
# the SDK stand-ins' journal and script into the installation, where they stay
# for a look after the run.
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
execute_process(
    COMMAND ${wine} "${windows_folder}\\mor-host.exe" "${windows_folder}\\ZULConnection.dll" "${windows_scenario}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the host ended with status ${status}")
endif()
