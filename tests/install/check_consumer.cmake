# Configures and builds tests/install/consumer against the unpacked release in
# PREFIX once per ABI (the Microsoft ABI with clang and lld-link, MinGW with
# g++ and GNU ld), each finding the package with find_package(ZULConnection
# CONFIG); each program must link and import the members it calls (both for
# the Microsoft ABI, Disconnect for MinGW) from ZULConnection.dll by their
# Microsoft C++ ABI names.
# -D SOURCE=<consumer folder> -D PREFIX=<unpacked release> -D WORK=<folder> -D OBJDUMP=<objdump>
cmake_minimum_required(VERSION 3.25)
set(failed "")
foreach(abi microsoft-abi mingw-gcc)
    set(build ${WORK}/${abi})
    file(REMOVE_RECURSE ${build})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G Ninja
                            --toolchain ${SOURCE}/toolchain-${abi}.cmake -DCMAKE_PREFIX_PATH=${PREFIX}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    endif()
    if(NOT result EQUAL 0 OR NOT EXISTS ${build}/consumer.exe)
        message(STATUS "${abi}: the consumer does not build against ${PREFIX}:\n${output}")
        list(APPEND failed ${abi})
        continue()
    endif()
    execute_process(COMMAND ${OBJDUMP} -p ${build}/consumer.exe OUTPUT_VARIABLE imports)
    string(REGEX MATCH "DLL Name: ZULConnection.dll\n[^\n]*\n([^\n]+\n)+" block "${imports}")
    set(expected "?Disconnect@ZULConnection@MOR@@SAXXZ")
    if(abi STREQUAL "microsoft-abi")
        list(APPEND expected "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z")
    endif()
    foreach(name IN LISTS expected)
        string(FIND "${block}" "${name}" at)
        if(at LESS 0)
            message(STATUS "${abi}: consumer.exe does not import ${name} from ZULConnection.dll:\n${imports}")
            list(APPEND failed ${abi})
        endif()
    endforeach()
    message(STATUS "${abi}: consumer.exe links to ZULConnection.dll through the package")
endforeach()
if(failed)
    list(REMOVE_DUPLICATES failed)
    message(FATAL_ERROR "a consumer of the release does not link: ${failed}")
endif()
