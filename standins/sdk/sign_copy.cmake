# Makes one signed (or deliberately broken) copy of a stand-in DLL.
# cmake -DCASE=<case> -DOSSLSIGNCODE=<osslsigncode> -DOPENSSL=<openssl> -DCERTIFICATES=<folder of
#       make_certificates.cmake> -DINPUT=<dll> -DOUTPUT=<copy> -DWORK=<scratch folder>
#       -P sign_copy.cmake
#
# Cases (what Windows' trust provider answers in brackets):
#   expected                     signed by the expected signer (verifies)
#   other                        signed by another publisher (verifies, other name)
#   case-differs                 signed by the expected name in other letter case (verifies)
#   nested                       expected signer, then a nested signature by the other publisher
#   tampered                     expected signer, then one byte of the DOS stub changed (hash mismatch)
#   unsigned                     the DLL as built (no signature)
#   secondary-broken             expected signer, then a nested signature of another file's
#                                hash by the other publisher (the secondary does not verify)
#   secondary-broken-then-other  as secondary-broken, then a valid nested one by the other
#                                publisher, stored after the broken one
#   untrusted-root               expected signer name, chain to a root in no store (untrusted)
#   expired                      expected signer name, leaf expired in 2020, no time stamp (expired)
#   wrong-usage                  expected signer name, leaf for server authentication only
# Each derived copy is checked with osslsigncode verify, so that a copy that is
# not what its name says fails the build.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
file(REMOVE ${OUTPUT})

include(${CMAKE_CURRENT_LIST_DIR}/checked_run.cmake)

# sign(<leaf> <in> <out> [NEST])
function(sign leaf in out)
    set(nest "")
    if(ARGN STREQUAL "NEST")
        set(nest -nest)
    endif()
    run(${OSSLSIGNCODE} sign ${nest} -certs ${CERTIFICATES}/${leaf}.pem -key ${CERTIFICATES}/${leaf}.key
        -h sha256 -in ${in} -out ${out})
endfunction()

# verify(<file> <index> PASS|FAIL): the Linux-side check of one signature.
# osslsigncode verifies every signature of the file in one run (a -index option
# to pick one only came after 2.5) and reports each under "Signature Index: <n>",
# so the verdict of one index is read from its section of the report.
function(verify file index expectation)
    execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ${CERTIFICATES}/root.pem -in ${file}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX MATCH "Signature Index: ${index}[ \n][^\n]*\n(.*)" section "${output}")
    set(section "${CMAKE_MATCH_1}")
    string(FIND "${section}" "Signature Index: " next)
    if(next GREATER_EQUAL 0)
        string(SUBSTRING "${section}" 0 ${next} section)
    endif()
    if(section MATCHES "Signature verification: ok")
        set(verdict PASS)
    elseif(section STREQUAL "" AND result EQUAL 0)
        message(FATAL_ERROR "${CASE}: osslsigncode reported no signature ${index} of ${file}\n${output}")
    else()
        set(verdict FAIL)
    endif()
    if(NOT verdict STREQUAL expectation)
        message(FATAL_ERROR "${CASE}: signature ${index} of ${file} should ${expectation} verification\n${output}")
    endif()
endfunction()

# Changes the first letters of the DOS stub's message ("This program ...") to
# letter (one or more letters): hashed by Authenticode, never run, so the copy
# still loads.
function(change_one_byte file letter)
    file(READ ${file} head LIMIT 256 HEX)
    string(FIND "${head}" "546869732070726f6772616d" at)
    math(EXPR odd "${at} % 2")
    if(at LESS 0 OR odd)
        message(FATAL_ERROR "no DOS stub message in ${file}")
    endif()
    math(EXPR offset "${at} / 2")
    execute_process(COMMAND printf ${letter} COMMAND dd of=${file} bs=1 seek=${offset} conv=notrunc status=none
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not change a byte of ${file}")
    endif()
endfunction()

# Where the PKCS#7 signature lies in a file that extract-signature wrote:
# osslsigncode 2.5 keeps the 8-byte WIN_CERTIFICATE header and the padding
# after it, newer ones write the bare DER. The length is the DER's own.
function(signature_extent sig out_offset out_length)
    file(READ ${sig} head LIMIT 16 HEX)
    set(offset 0)
    if(NOT head MATCHES "^30")
        set(offset 8)  # dwLength, wRevision, wCertificateType
    endif()
    math(EXPR at "${offset} * 2")
    string(SUBSTRING "${head}" ${at} 16 der)
    string(SUBSTRING "${der}" 2 2 first)
    if(NOT der MATCHES "^30" OR NOT first MATCHES "^8[1-4]$")
        message(FATAL_ERROR "${CASE}: ${sig} does not hold a DER signature where expected")
    endif()
    string(SUBSTRING "${first}" 1 1 count)
    math(EXPR digits "${count} * 2")
    string(SUBSTRING "${der}" 4 ${digits} size)
    math(EXPR length "0x${size} + 2 + ${count}")
    set(${out_offset} ${offset} PARENT_SCOPE)
    set(${out_length} ${length} PARENT_SCOPE)
endfunction()

# The nested signatures of file, in the order in which they are stored (the
# order of Windows' signature indexes 1, 2, ...): "valid" for one whose file
# hash is the primary signature's, "foreign" for any other. osslsigncode's own
# -index numbering of nested signatures does not follow the stored order.
function(nested_signatures out file)
    file(REMOVE ${WORK}/order.sig)
    run(${OSSLSIGNCODE} extract-signature -in ${file} -out ${WORK}/order.sig)
    signature_extent(${WORK}/order.sig offset length)
    execute_process(COMMAND ${OPENSSL} asn1parse -inform DER -in ${WORK}/order.sig -offset ${offset} -length ${length}
                    OUTPUT_VARIABLE dump RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "openssl asn1parse could not read the signature of ${file}")
    endif()
    string(REPLACE "\n" ";" lines "${dump}")
    set(primary "")
    set(child_depth -1)
    set(set_end -1)
    set(want_set FALSE)
    set(starts "")
    set(ends "")
    set(digests "")
    foreach(line ${lines})
        if(NOT line MATCHES "^ *([0-9]+):d=([0-9]+) +hl= *([0-9]+) +l= *([0-9]+) +(prim|cons): +(.*)$")
            continue()
        endif()
        set(offset ${CMAKE_MATCH_1})
        set(depth ${CMAKE_MATCH_2})
        math(EXPR end "${offset} + ${CMAKE_MATCH_3} + ${CMAKE_MATCH_4}")
        set(what "${CMAKE_MATCH_6}")
        if(want_set)
            math(EXPR child_depth "${depth} + 1")
            set(set_end ${end})
            set(want_set FALSE)
        elseif(what MATCHES "^OBJECT +:1\\.3\\.6\\.1\\.4\\.1\\.311\\.2\\.4\\.1")
            set(want_set TRUE)
        elseif(depth EQUAL child_depth AND offset LESS set_end)
            list(APPEND starts ${offset})
            list(APPEND ends ${end})
            list(APPEND digests none)
        elseif(what MATCHES "^OCTET STRING +\\[HEX DUMP\\]:([0-9A-F]+)$")
            set(digest ${CMAKE_MATCH_1})
            string(LENGTH "${digest}" digest_length)
            if(NOT digest_length EQUAL 64)  # a SHA-256 hash
                continue()
            endif()
            if(primary STREQUAL "")
                set(primary ${digest})
            endif()
            list(LENGTH starts count)
            if(count GREATER 0)
                math(EXPR last "${count} - 1")
                list(GET ends ${last} last_end)
                list(GET digests ${last} last_digest)
                if(offset LESS last_end AND last_digest STREQUAL "none")
                    list(REMOVE_AT digests ${last})
                    list(INSERT digests ${last} ${digest})
                endif()
            endif()
        endif()
    endforeach()
    set(order "")
    foreach(digest ${digests})
        if(digest STREQUAL primary)
            list(APPEND order valid)
        else()
            list(APPEND order foreign)
        endif()
    endforeach()
    set(${out} "${order}" PARENT_SCOPE)
endfunction()

function(expect_nested file expected)
    nested_signatures(order ${file})
    if(NOT order STREQUAL expected)
        message(FATAL_ERROR "${CASE}: nested signatures of ${file} are '${order}', not '${expected}'")
    endif()
endfunction()

# Nests into <in> a signature by the other publisher over a copy of INPUT with
# one byte changed to letter: its hash is not the file's, so it never verifies.
function(nest_foreign_signature in out letter)
    file(COPY_FILE ${INPUT} ${WORK}/changed.dll)
    change_one_byte(${WORK}/changed.dll ${letter})
    file(REMOVE ${WORK}/changed-signed.dll ${WORK}/foreign.sig ${out})
    sign(other ${WORK}/changed.dll ${WORK}/changed-signed.dll)
    run(${OSSLSIGNCODE} extract-signature -in ${WORK}/changed-signed.dll -out ${WORK}/foreign.sig)
    # attach-signature checks what it attached and reports the mismatch, which is the point here.
    execute_process(COMMAND ${OSSLSIGNCODE} attach-signature -nest -CAfile ${CERTIFICATES}/root.pem
                            -sigin ${WORK}/foreign.sig -in ${in} -out ${out}
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT EXISTS ${out})
        message(FATAL_ERROR "osslsigncode attach-signature wrote no ${out}")
    endif()
endfunction()

if(CASE STREQUAL "expected" OR CASE STREQUAL "other" OR CASE STREQUAL "case-differs")
    sign(${CASE} ${INPUT} ${OUTPUT})
    verify(${OUTPUT} 0 PASS)
elseif(CASE STREQUAL "untrusted-root" OR CASE STREQUAL "expired" OR CASE STREQUAL "wrong-usage")
    sign(${CASE} ${INPUT} ${OUTPUT})
    verify(${OUTPUT} 0 FAIL)
elseif(CASE STREQUAL "nested")
    sign(expected ${INPUT} ${WORK}/primary.dll)
    sign(other ${WORK}/primary.dll ${OUTPUT} NEST)
    verify(${OUTPUT} 0 PASS)
    verify(${OUTPUT} 1 PASS)
    expect_nested(${OUTPUT} "valid")
elseif(CASE STREQUAL "tampered")
    sign(expected ${INPUT} ${WORK}/signed.dll)
    file(COPY_FILE ${WORK}/signed.dll ${OUTPUT})
    change_one_byte(${OUTPUT} t)
    verify(${OUTPUT} 0 FAIL)
elseif(CASE STREQUAL "unsigned")
    file(COPY_FILE ${INPUT} ${OUTPUT})
elseif(CASE STREQUAL "secondary-broken")
    sign(expected ${INPUT} ${WORK}/primary.dll)
    nest_foreign_signature(${WORK}/primary.dll ${OUTPUT} t)
    verify(${OUTPUT} 0 PASS)
    verify(${OUTPUT} 1 FAIL)
    expect_nested(${OUTPUT} "foreign")
elseif(CASE STREQUAL "secondary-broken-then-other")
    # Nested signatures are a DER set, stored sorted by encoding, and the
    # first bytes in which two signatures by one signer differ are their file
    # hashes. So the order follows from the changed bytes of the foreign one's
    # file: letters are tried until its signature sorts first, then pairs of
    # them, since a valid hash that starts low leaves few letters before it
    # (each try sorts first with a chance of the hash's first byte over 256).
    sign(expected ${INPUT} ${WORK}/primary.dll)
    sign(other ${WORK}/primary.dll ${WORK}/two.dll NEST)
    set(order "")
    set(letters t u v w x y z a b c d e f g h i j k l m n o p q r s)
    set(candidates ${letters})
    foreach(first ${letters})
        foreach(second ${letters})
            list(APPEND candidates ${first}${second})
        endforeach()
    endforeach()
    foreach(letter ${candidates})
        nest_foreign_signature(${WORK}/two.dll ${OUTPUT} ${letter})
        nested_signatures(order ${OUTPUT})
        if(order STREQUAL "foreign;valid")
            break()
        endif()
    endforeach()
    verify(${OUTPUT} 0 PASS)
    expect_nested(${OUTPUT} "foreign;valid")
else()
    message(FATAL_ERROR "unknown signing case ${CASE}")
endif()
