# Makes one signed (or deliberately broken) copy of a stand-in DLL.
# cmake -DCASE=<case> -DOSSLSIGNCODE=<osslsigncode> -DSIGNATURES=<pe-signatures> -DCERTIFICATES=<folder
#       of make_certificates.cmake> -DINPUT=<dll> -DOUTPUT=<copy> -DWORK=<scratch folder>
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
# osslsigncode only signs and nests (whose command lines are the same from 2.5
# on); every copy is then read and checked from the file itself by this
# build's pe-signatures (tools/pe-signatures), so that a copy that is not what
# its name says fails the build, whatever osslsigncode's reports look like.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
file(REMOVE ${OUTPUT})

include(${CMAKE_CURRENT_LIST_DIR}/checked_run.cmake)

# sign(<leaf> <in> <out> [NEST] [DESCRIBED]): DESCRIBED adds a description
# of the signed content, which makes the signature longer than one without.
function(sign leaf in out)
    set(options "")
    list(FIND ARGN NEST nest)
    if(nest GREATER_EQUAL 0)
        list(APPEND options -nest)
    endif()
    list(FIND ARGN DESCRIBED described)
    if(described GREATER_EQUAL 0)
        list(APPEND options -n "ZULConnection stand-in, signed with a description")
    endif()
    run(${OSSLSIGNCODE} sign ${options} -certs ${CERTIFICATES}/${leaf}.pem -key ${CERTIFICATES}/${leaf}.key
        -h sha256 -in ${in} -out ${out})
endfunction()

# verify(<file> <index> PASS|FAIL): the check of one signature, by its
# stored index (0 the primary, then the nested ones as stored).
function(verify file index expectation)
    execute_process(COMMAND ${SIGNATURES} verify ${file} ${index} ${CERTIFICATES}/root.pem
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(verdict PASS)
    elseif(result EQUAL 1)
        set(verdict FAIL)
    else()
        message(FATAL_ERROR "${CASE}: pe-signatures could not check signature ${index} of ${file} (${result})\n${output}")
    endif()
    if(NOT verdict STREQUAL expectation)
        message(FATAL_ERROR "${CASE}: signature ${index} of ${file} should ${expectation} verification\n${output}")
    endif()
endfunction()

# The offset of the DOS stub's message ("This program ...") in INPUT: hashed
# by Authenticode, never run, so a copy with a letter changed there still
# loads. Signing leaves it where it is.
file(READ ${INPUT} head LIMIT 256 HEX)
string(FIND "${head}" "546869732070726f6772616d" stub_at)
math(EXPR stub_odd "${stub_at} % 2")
if(stub_at LESS 0 OR stub_odd)
    message(FATAL_ERROR "no DOS stub message in ${INPUT}")
endif()
math(EXPR stub_letter "${stub_at} / 2")

# Writes letter over the first letter of the DOS stub's message in file.
function(set_stub_letter file letter)
    execute_process(COMMAND printf ${letter} COMMAND dd of=${file} bs=1 seek=${stub_letter} conv=notrunc status=none
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not change a byte of ${file}")
    endif()
endfunction()

# The nested signatures of file, in the order in which they are stored (the
# order of Windows' signature indexes 1, 2, ...): "valid" for one that names
# the file's own hash, "foreign" for any other.
function(nested_signatures out file)
    execute_process(COMMAND ${SIGNATURES} list ${file} RESULT_VARIABLE result OUTPUT_VARIABLE listing
                    ERROR_VARIABLE listing)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${CASE}: pe-signatures could not read the signatures of ${file} (${result})\n${listing}")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(order "")
    foreach(line ${lines})
        if(line MATCHES "^[0-9]+ nested [^ ]+ file-hash-(matches|differs) ")
            if(CMAKE_MATCH_1 STREQUAL "matches")
                list(APPEND order valid)
            else()
                list(APPEND order foreign)
            endif()
        endif()
    endforeach()
    set(${out} "${order}" PARENT_SCOPE)
endfunction()

# Stops unless file holds count signatures, the primary one and its nested ones.
function(expect_count file count)
    execute_process(COMMAND ${SIGNATURES} list ${file} RESULT_VARIABLE result OUTPUT_VARIABLE listing
                    ERROR_VARIABLE listing)
    string(REGEX MATCHALL "\n[0-9]+ (primary|nested) " found "\n${listing}")
    list(LENGTH found found_count)
    if(NOT result EQUAL 0 OR NOT found_count EQUAL count)
        message(FATAL_ERROR "${CASE}: ${file} should hold ${count} signatures (${result})\n${listing}")
    endif()
endfunction()

function(expect_nested file expected)
    nested_signatures(order ${file})
    if(NOT order STREQUAL expected)
        message(FATAL_ERROR "${CASE}: nested signatures of ${file} are '${order}', not '${expected}'")
    endif()
endfunction()

# Nests into the signed in a signature by the other publisher over in with
# one letter changed: osslsigncode hashes the changed file, and the letter is
# set back afterwards, so the nested hash is another file's and never
# verifies while the primary one still does. (The PE checksum, which
# Authenticode leaves out, then no longer matches; nothing reads it.)
function(nest_foreign_signature in out)
    file(COPY_FILE ${in} ${WORK}/changed.dll)
    set_stub_letter(${WORK}/changed.dll t)
    file(REMOVE ${out})
    sign(other ${WORK}/changed.dll ${out} NEST)
    set_stub_letter(${out} T)
endfunction()

if(CASE STREQUAL "expected" OR CASE STREQUAL "other" OR CASE STREQUAL "case-differs")
    sign(${CASE} ${INPUT} ${OUTPUT})
    expect_count(${OUTPUT} 1)
    verify(${OUTPUT} 0 PASS)
elseif(CASE STREQUAL "untrusted-root" OR CASE STREQUAL "expired" OR CASE STREQUAL "wrong-usage")
    sign(${CASE} ${INPUT} ${OUTPUT})
    expect_count(${OUTPUT} 1)
    verify(${OUTPUT} 0 FAIL)
elseif(CASE STREQUAL "nested")
    sign(expected ${INPUT} ${WORK}/primary.dll)
    sign(other ${WORK}/primary.dll ${OUTPUT} NEST)
    expect_count(${OUTPUT} 2)
    verify(${OUTPUT} 0 PASS)
    verify(${OUTPUT} 1 PASS)
    expect_nested(${OUTPUT} "valid")
elseif(CASE STREQUAL "tampered")
    sign(expected ${INPUT} ${WORK}/signed.dll)
    file(COPY_FILE ${WORK}/signed.dll ${OUTPUT})
    set_stub_letter(${OUTPUT} t)
    expect_count(${OUTPUT} 1)
    verify(${OUTPUT} 0 FAIL)
elseif(CASE STREQUAL "unsigned")
    file(COPY_FILE ${INPUT} ${OUTPUT})
    expect_count(${OUTPUT} 0)
elseif(CASE STREQUAL "secondary-broken")
    sign(expected ${INPUT} ${WORK}/primary.dll)
    nest_foreign_signature(${WORK}/primary.dll ${OUTPUT})
    expect_count(${OUTPUT} 2)
    verify(${OUTPUT} 0 PASS)
    verify(${OUTPUT} 1 FAIL)
    expect_nested(${OUTPUT} "foreign")
elseif(CASE STREQUAL "secondary-broken-then-other")
    # Nested signatures are a DER set, stored sorted by their encodings, whose
    # first difference here is the length: the valid one carries a description
    # and the foreign one none, so the foreign one is shorter and comes first.
    sign(expected ${INPUT} ${WORK}/primary.dll)
    sign(other ${WORK}/primary.dll ${WORK}/two.dll NEST DESCRIBED)
    nest_foreign_signature(${WORK}/two.dll ${OUTPUT})
    expect_count(${OUTPUT} 3)
    verify(${OUTPUT} 0 PASS)
    verify(${OUTPUT} 1 FAIL)
    verify(${OUTPUT} 2 PASS)
    expect_nested(${OUTPUT} "foreign;valid")
else()
    message(FATAL_ERROR "unknown signing case ${CASE}")
endif()
