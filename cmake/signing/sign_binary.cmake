# Signs one binary in place with Authenticode (SHA-256, the signer's chain as
# the PKCS#12 file holds it), or says on one line that it stays unsigned.
# cmake -DOSSLSIGNCODE=<osslsigncode> -DFILE=<binary> -DPKCS12=<file, or empty>
#       -DPASSWORD_VARIABLE=<environment variable holding the file's password>
#       [-DTIMESTAMP_URL=<RFC 3161 server>] -P sign_binary.cmake
#
# The password goes from the environment to osslsigncode's standard input
# (-readpass /dev/stdin), so that it stands on no command line and in no file.
# Only osslsigncode's "sign" is used, whose options are the same from 2.5 on.
get_filename_component(name ${FILE} NAME)
if(PKCS12 STREQUAL "")
    message(STATUS "${name}: not signed (no signing certificate given: ZULCONNECTION_SIGNING_PKCS12)")
    return()
endif()
if(NOT EXISTS ${PKCS12})
    message(FATAL_ERROR "${name}: the signing certificate ${PKCS12} is not there")
endif()
if(NOT DEFINED ENV{${PASSWORD_VARIABLE}})
    message(FATAL_ERROR "${name}: the environment variable ${PASSWORD_VARIABLE}, the password of ${PKCS12}, is not set")
endif()
set(timestamp "")
if(TIMESTAMP_URL)
    set(timestamp -ts ${TIMESTAMP_URL})
endif()
set(signed ${FILE}.signing)
file(REMOVE ${signed})
execute_process(COMMAND printenv ${PASSWORD_VARIABLE}
                COMMAND ${OSSLSIGNCODE} sign -pkcs12 ${PKCS12} -readpass /dev/stdin -h sha256 ${timestamp}
                        -in ${FILE} -out ${signed}
                RESULTS_VARIABLE results OUTPUT_VARIABLE output ERROR_VARIABLE output)
list(GET results 1 result)
if(NOT result EQUAL 0 OR NOT EXISTS ${signed})
    file(REMOVE ${signed})
    message(FATAL_ERROR "${name}: osslsigncode sign failed (${result}):\n${output}")
endif()
file(RENAME ${signed} ${FILE})
