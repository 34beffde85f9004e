# Installs the build into PREFIX and runs the installed demo there: its
# run-demo.sh (the installed host on the installed scenario under Wine, in the
# Wine prefix WINEPREFIX) must end with status 0, every step must have
# succeeded, and the SDK library the plug-in loaded must be the stand-in
# installed beside it. The build's default prefix must lie inside the build
# tree, so that a plain cmake --install never writes into the system.
# -D BUILD_DIR=<build> -D PREFIX=<folder> -D DEFAULT_PREFIX=<the build's CMAKE_INSTALL_PREFIX>
# -D WINEPREFIX=<prefix> -D WINE=<wine64> -D WINESERVER=<wineserver64>
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR PREFIX DEFAULT_PREFIX WINEPREFIX WINE WINESERVER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check_installed_demo.cmake needs -D${variable}=...")
    endif()
endforeach()

cmake_path(IS_PREFIX BUILD_DIR "${DEFAULT_PREFIX}" NORMALIZE inside)
if(NOT inside)
    message(FATAL_ERROR "the default install prefix ${DEFAULT_PREFIX} is not inside the build tree ${BUILD_DIR}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/install_build.cmake)
zul_install_build(${BUILD_DIR} ${PREFIX})
set(demo ${PREFIX}/standins/demo)
foreach(file mor-host.exe mor_api-i.dll ZULConnection.dll ZulSDKCore.dll ZulSDKUI.dll BeaconCore.dll
             demo-scenario.json run-demo.sh)
    if(NOT EXISTS ${demo}/${file})
        message(FATAL_ERROR "the demo installation lacks ${file}")
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX} WINE=${WINE} WINESERVER=${WINESERVER}
                        sh ${demo}/run-demo.sh --json
                RESULT_VARIABLE status OUTPUT_VARIABLE account ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed demo ended with status ${status}:\n${errors}\n${account}")
endif()
string(JSON failed GET "${account}" failed)
string(JSON count LENGTH "${account}" steps)
if(NOT failed EQUAL 0 OR count LESS 1)
    message(FATAL_ERROR "the installed demo ran ${count} steps, ${failed} of them failed:\n${account}")
endif()

# The core library the plug-in loaded is the one installed beside it.
string(REPLACE "/" "\\" windows_demo "Z:${demo}")
set(loaded "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    # A repeat block counts its calls instead of listing them.
    string(JSON calls ERROR_VARIABLE unlisted LENGTH "${account}" steps ${i} sdk)
    if(unlisted OR calls EQUAL 0)
        continue()
    endif()
    math(EXPR last_call "${calls} - 1")
    foreach(j RANGE ${last_call})
        string(JSON call GET "${account}" steps ${i} sdk ${j} call)
        if(call STREQUAL "attach")
            string(JSON path GET "${account}" steps ${i} sdk ${j} path)
            list(APPEND loaded "${path}")
        endif()
    endforeach()
endforeach()
if(NOT loaded STREQUAL "${windows_demo}\\ZulSDKCore.dll")
    message(FATAL_ERROR "the plug-in loaded [${loaded}], not ${windows_demo}\\ZulSDKCore.dll")
endif()
