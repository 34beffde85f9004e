# Authenticode signing of the shipped binaries, after each link (cmake/ZulRelease.cmake).
# Windows build only.
#
#   ZULCONNECTION_SIGNING_PKCS12             the signer's certificate, key and chain; its
#                                            password is read at build time from the
#                                            environment variable named by
#   ZULCONNECTION_SIGNING_PASSWORD_VARIABLE  (ZULCONNECTION_SIGNING_PASSWORD), never stored
#   ZULCONNECTION_SIGNING_TIMESTAMP_URL      an RFC 3161 time-stamp server (none: no time stamp)
#   ZULCONNECTION_TEST_SIGNING               without a PKCS#12 file, sign with a test
#                                            certificate made in the build tree (the windows
#                                            preset does); otherwise the binaries stay unsigned
#   ZUL_SIGNING_ROOT                         the test certificate's root when test signing,
#                                            else empty (known once a binary is signed)
#   zul_sign_binary(<target>)                signs target's file after each link, as set above

set(ZULCONNECTION_SIGNING_PKCS12 "" CACHE FILEPATH "PKCS#12 file the shipped binaries are signed with")
set(ZULCONNECTION_SIGNING_PASSWORD_VARIABLE ZULCONNECTION_SIGNING_PASSWORD CACHE STRING
    "Environment variable that holds the PKCS#12 file's password when the build runs")
set(ZULCONNECTION_SIGNING_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server of the signatures (empty: none)")
option(ZULCONNECTION_TEST_SIGNING "Without a PKCS#12 file, sign with a test certificate made in the build tree" OFF)

zul_require_tool(ZUL_OSSLSIGNCODE osslsigncode 2.5 osslsigncode)
zul_require_tool(ZUL_OPENSSL openssl 3.0 openssl ARGS version)

# The certificate is set up at the first signed target, when the expected
# signer's name (src/libraries) is known.
function(zul_signing_setup)
    set(pkcs12 "${ZULCONNECTION_SIGNING_PKCS12}")
    set(variable "${ZULCONNECTION_SIGNING_PASSWORD_VARIABLE}")
    set(environment "")
    set(depends "")
    if(pkcs12 STREQUAL "" AND ZULCONNECTION_TEST_SIGNING)
        # The test signer is named as the plug-in expects the SDK's publisher, so
        # that its own trust check can be shown to accept what this step signs.
        # Its password, like its key, is a throw-away of this build tree.
        set(folder ${CMAKE_BINARY_DIR}/signing)
        set(root ${folder}/certificates/root.pem)
        set(pkcs12 ${folder}/test-signer.p12)
        set(variable ZULCONNECTION_TEST_SIGNING_PASSWORD)
        set(environment ${CMAKE_COMMAND} -E env ${variable}=zul-test-signing)
        file(CONFIGURE OUTPUT ${folder}/certificate_names.cmake CONTENT
             "set(SIGNER_NAME [==[${ZULCONNECTION_EXPECTED_SIGNER_NAME}]==])\nset(CASE_NAME [==[${ZULCONNECTION_EXPECTED_SIGNER_NAME} case]==])\nset(OTHER_NAME [==[ZULConnection Test Other Publisher]==])\n")
        set(scripts ${PROJECT_SOURCE_DIR}/standins/sdk)
        add_custom_command(
            OUTPUT ${pkcs12} ${root}
            COMMAND ${CMAKE_COMMAND} -DOPENSSL=${ZUL_OPENSSL} -DFOLDER=${folder}/certificates
                    -DNAMES=${folder}/certificate_names.cmake -P ${scripts}/make_certificates.cmake
            COMMAND ${environment} ${ZUL_OPENSSL} pkcs12 -export -in ${folder}/certificates/expected.pem
                    -inkey ${folder}/certificates/expected.key -passout env:${variable} -out ${pkcs12}
            DEPENDS ${scripts}/make_certificates.cmake ${scripts}/checked_run.cmake ${folder}/certificate_names.cmake
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
            COMMENT "Making the test signing certificate"
            VERBATIM)
        add_custom_target(zul_signing_certificate DEPENDS ${pkcs12})
        set(depends zul_signing_certificate)
        set(ZUL_SIGNING_ROOT ${root} CACHE INTERNAL "")
    else()
        set(ZUL_SIGNING_ROOT "" CACHE INTERNAL "")
    endif()
    set_property(GLOBAL PROPERTY zul_signing_pkcs12 "${pkcs12}")
    set_property(GLOBAL PROPERTY zul_signing_variable "${variable}")
    set_property(GLOBAL PROPERTY zul_signing_environment "${environment}")
    set_property(GLOBAL PROPERTY zul_signing_depends "${depends}")
    set_property(GLOBAL PROPERTY zul_signing_ready TRUE)
endfunction()

function(zul_sign_binary target)
    get_property(ready GLOBAL PROPERTY zul_signing_ready)
    if(NOT ready)
        zul_signing_setup()
    endif()
    foreach(name pkcs12 variable environment depends)
        get_property(${name} GLOBAL PROPERTY zul_signing_${name})
    endforeach()
    if(depends)
        add_dependencies(${target} ${depends})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${environment} ${CMAKE_COMMAND} -DOSSLSIGNCODE=${ZUL_OSSLSIGNCODE}
                -DFILE=$<TARGET_FILE:${target}> "-DPKCS12=${pkcs12}" -DPASSWORD_VARIABLE=${variable}
                "-DTIMESTAMP_URL=${ZULCONNECTION_SIGNING_TIMESTAMP_URL}"
                -P ${PROJECT_SOURCE_DIR}/cmake/signing/sign_binary.cmake
        COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
        VERBATIM)
endfunction()
