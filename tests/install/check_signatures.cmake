# Installs the build into PREFIX, then checks the Authenticode signature of
# each shipped binary (FILES, relative to PREFIX, joined with "|") from the
# file itself with pe-signatures: exactly one signature, SHA-256, over the
# file's own hash, by SIGNER, verifying against ROOT; and the signature
# carries the signer's chain (the root's certificate too).
# -D BUILD_DIR=<build> -D PREFIX=<folder> -D FILES=<file|...> -D SIGNER=<name> -D ROOT=<root PEM>
# -D SIGNATURES=<pe-signatures> -D OPENSSL=<openssl>
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" FILES "${FILES}")
include(${CMAKE_CURRENT_LIST_DIR}/install_build.cmake)
zul_install_build(${BUILD_DIR} ${PREFIX})
execute_process(COMMAND ${OPENSSL} x509 -in ${ROOT} -noout -subject OUTPUT_VARIABLE root_subject
                RESULT_VARIABLE result)
string(STRIP "${root_subject}" root_subject)
if(NOT result EQUAL 0 OR root_subject STREQUAL "")
    message(FATAL_ERROR "the root ${ROOT} cannot be read")
endif()

set(failed "")
foreach(relative IN LISTS FILES)
    set(file ${PREFIX}/${relative})
    execute_process(COMMAND ${SIGNATURES} list ${file} OUTPUT_VARIABLE listing ERROR_VARIABLE listing
                    RESULT_VARIABLE result)
    string(REGEX MATCHALL "\n[0-9]+ (primary|nested) [^\n]*" signatures "\n${listing}")
    list(LENGTH signatures count)
    if(NOT result EQUAL 0 OR NOT count EQUAL 1 OR NOT listing MATCHES "\n0 primary SHA256 file-hash-matches signer=${SIGNER}\n")
        message(STATUS "${relative}: not one SHA-256 signature by ${SIGNER} over its own hash:\n${listing}")
        list(APPEND failed ${relative})
        continue()
    endif()
    execute_process(COMMAND ${SIGNATURES} verify ${file} 0 ${ROOT} OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(STATUS "${relative}: its signature does not verify against ${ROOT}: ${verdict}")
        list(APPEND failed ${relative})
        continue()
    endif()
    set(der ${PREFIX}/signature.der)
    execute_process(COMMAND ${SIGNATURES} extract ${file} 0 ${der} RESULT_VARIABLE extracted)
    execute_process(COMMAND ${OPENSSL} pkcs7 -inform DER -in ${der} -print_certs -noout
                    OUTPUT_VARIABLE certificates ERROR_VARIABLE certificates RESULT_VARIABLE printed)
    file(REMOVE ${der})
    string(FIND "${certificates}" "${root_subject}" at)
    if(NOT extracted EQUAL 0 OR NOT printed EQUAL 0 OR at LESS 0)
        message(STATUS "${relative}: its signature does not carry the chain to ${root_subject}:\n${certificates}")
        list(APPEND failed ${relative})
        continue()
    endif()
    message(STATUS "${relative}: ${verdict}")
endforeach()
if(failed)
    message(FATAL_ERROR "shipped without a signature that verifies: ${failed}")
endif()
