# Makes the test certificates of the signed stand-in copies, fresh on every run.
# cmake -DOPENSSL=<openssl> -DFOLDER=<output folder> -DNAMES=<file setting
#       SIGNER_NAME, CASE_NAME, OTHER_NAME> [-DVALID_TO=<end, as YYYYMMDDHHMMSSZ>]
#       -P make_certificates.cmake
#
# In FOLDER: root.pem (the test root), and for each leaf <leaf>.key and
# <leaf>.pem (the leaf, then its root, as osslsigncode embeds them):
#   expected        the expected signer, code signing, issued by the test root
#   other           another publisher, likewise
#   case-differs    the expected name in other letter case, likewise
#   untrusted-root  the expected signer, issued by a second root that no store holds
#   expired         the expected signer, valid only during 2020
#   wrong-usage     the expected signer, for server authentication only
# Keys are made here and never leave the build tree.

include(${NAMES})
if(NOT DEFINED VALID_TO)
    set(VALID_TO 20491231235959Z)
endif()
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/work)
set(work ${FOLDER}/work)

include(${CMAKE_CURRENT_LIST_DIR}/checked_run.cmake)

# openssl -subj takes /type=value pairs; \, / and + in a value are escaped.
function(subject out name)
    string(REPLACE "\\" "\\\\" name "${name}")
    string(REPLACE "/" "\\/" name "${name}")
    string(REPLACE "+" "\\+" name "${name}")
    set(${out} "/CN=${name}/O=${name}" PARENT_SCOPE)
endfunction()

# The two roots: the test root, and a second root that no store holds.
set(roots test_root stranger_root)
set(test_root_name "ZULConnection Test Root")
set(stranger_root_name "ZULConnection Untrusted Test Root")
set(root_sections "")
foreach(root ${roots})
    string(APPEND root_sections "[${root}]
database = ${work}/${root}.index
serial = ${work}/${root}.serial
new_certs_dir = ${work}
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none
preserve = yes
")
endforeach()

file(WRITE ${work}/openssl.cnf "
[req]
distinguished_name = req_dn
string_mask = utf8only
prompt = no
[req_dn]
[root_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[code_signing]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server_only]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
${root_sections}[any_name]
commonName = supplied
organizationName = optional
")
set(ENV{OPENSSL_CONF} ${work}/openssl.cnf)

foreach(root ${roots})
    file(WRITE ${work}/${root}.index "")
    file(WRITE ${work}/${root}.serial "1000\n")
    run(${OPENSSL} req -config ${work}/openssl.cnf -new -newkey rsa:2048 -nodes -sha256
        -keyout ${work}/${root}.key -out ${work}/${root}.csr -subj "/CN=${${root}_name}")
    # Valid from before every leaf, so that each chain nests in time.
    run(${OPENSSL} ca -config ${work}/openssl.cnf -name ${root} -batch -notext -selfsign
        -keyfile ${work}/${root}.key -extensions root_ext -startdate 20200101000000Z -enddate ${VALID_TO}
        -in ${work}/${root}.csr -out ${work}/${root}.pem)
endforeach()
file(COPY_FILE ${work}/test_root.pem ${FOLDER}/root.pem)

# leaf(<file name> <subject name> <issuing root> <extensions> <start> <end>)
function(leaf file name root extensions start end)
    subject(subj "${name}")
    run(${OPENSSL} req -config ${work}/openssl.cnf -new -newkey rsa:2048 -nodes -sha256 -utf8
        -keyout ${FOLDER}/${file}.key -out ${work}/${file}.csr -subj "${subj}")
    run(${OPENSSL} ca -config ${work}/openssl.cnf -name ${root} -batch -notext -utf8 -preserveDN
        -cert ${work}/${root}.pem -keyfile ${work}/${root}.key -extensions ${extensions}
        -startdate ${start} -enddate ${end} -in ${work}/${file}.csr -out ${work}/${file}.crt)
    file(READ ${work}/${file}.crt leaf_text)
    file(READ ${work}/${root}.pem root_text)
    file(WRITE ${FOLDER}/${file}.pem "${leaf_text}${root_text}")
endfunction()

set(valid_from 20240101000000Z)
set(valid_to ${VALID_TO})
leaf(expected "${SIGNER_NAME}" test_root code_signing ${valid_from} ${valid_to})
leaf(other "${OTHER_NAME}" test_root code_signing ${valid_from} ${valid_to})
leaf(case-differs "${CASE_NAME}" test_root code_signing ${valid_from} ${valid_to})
leaf(untrusted-root "${SIGNER_NAME}" stranger_root code_signing ${valid_from} ${valid_to})
leaf(expired "${SIGNER_NAME}" test_root code_signing 20200101000000Z 20201231235959Z)
leaf(wrong-usage "${SIGNER_NAME}" test_root server_only ${valid_from} ${valid_to})
