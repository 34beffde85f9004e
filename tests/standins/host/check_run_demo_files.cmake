# run-demo.sh says what its folder lacks, or that Wine is not there, before it
# starts anything: without mor_api-i.dll beside it, the host would be refused
# by the loader without a word (status 53 under Wine). Each case lays out a
# folder of empty stand-ins for the demo's files, one or more left out.
# -D SCRIPT=<run-demo.sh> -D FOLDER=<scratch folder>
cmake_minimum_required(VERSION 3.25)
foreach(variable SCRIPT FOLDER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check_run_demo_files.cmake needs -D${variable}=...")
    endif()
endforeach()
set(demo_files mor-host.exe mor_api-i.dll ZULConnection.dll demo-scenario.json)

# check(<case> <files left out> <WINE> <expected message>)
function(check name left_out wine expected)
    set(folder ${FOLDER}/${name})
    file(REMOVE_RECURSE ${folder})
    file(MAKE_DIRECTORY ${folder})
    file(COPY ${SCRIPT} DESTINATION ${folder})
    foreach(file IN LISTS demo_files)
        if(NOT file IN_LIST left_out)
            file(TOUCH ${folder}/${file})
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env WINE=${wine} sh ${folder}/run-demo.sh
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 2 OR NOT output STREQUAL "" OR NOT errors STREQUAL "${expected}\n")
        message(SEND_ERROR "${name}: status ${status}, stdout [${output}], stderr [${errors}]; expected status 2 "
                           "and only [${expected}] on stderr")
    endif()
endfunction()

set(why "the demo host, the stand-in framework's mor_api-i.dll (which the host imports, so it must lie beside it), \
the plug-in and the scenario belong side by side here, as cmake --install lays them out in standins/demo/")
check(no-framework "mor_api-i.dll" /usr/lib/wine/wine64
      "run-demo.sh: ${FOLDER}/no-framework lacks mor_api-i.dll: ${why}")
check(nothing "${demo_files}" /usr/lib/wine/wine64
      "run-demo.sh: ${FOLDER}/nothing lacks mor-host.exe mor_api-i.dll ZULConnection.dll demo-scenario.json: ${why}")
check(no-wine "" ${FOLDER}/no-wine/wine64
      "run-demo.sh: no Wine program at ${FOLDER}/no-wine/wine64: install Wine (Debian's wine64) or name the \
program in WINE")
