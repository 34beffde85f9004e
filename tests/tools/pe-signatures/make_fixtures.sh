#!/usr/bin/env bash
# Remakes the signed fixtures beside this script with the build's own signing
# steps (standins/sdk): a tiny DLL signed as four of the stand-in copies'
# cases, and the test root they chain to. The keys are made in a scratch
# folder and deleted; only certificates and signed files are kept.
#   make_fixtures.sh <pe-signatures program> [osslsigncode]
# The fixtures are kept as made, so that the reading is held to files whose
# content no later tool changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
signatures=$1
osslsigncode=${2:-osslsigncode}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A DLL with an entry point and nothing else: no runtime, no imports.
printf 'int DllEntry(void *module, unsigned reason, void *reserved) { (void)module; (void)reason; (void)reserved; return 1; }\n' >"$work/fixture.c"
x86_64-w64-mingw32-gcc -O2 -shared -nostdlib -s -Wl,--entry=DllEntry -o "$work/fixture.dll" "$work/fixture.c"

cat >"$work/names.cmake" <<'NAMES'
set(SIGNER_NAME [==[Fixture Signer]==])
set(CASE_NAME [==[FIXTURE SIGNER]==])
set(OTHER_NAME [==[Fixture Other Publisher]==])
NAMES
cmake -DOPENSSL=openssl -DFOLDER="$work/certificates" -DNAMES="$work/names.cmake" -DVALID_TO=99991231235959Z \
      -P "$repo/standins/sdk/make_certificates.cmake"
for case in secondary-broken-then-other tampered expired wrong-usage untrusted-root; do
    cmake -DCASE=$case -DOSSLSIGNCODE="$osslsigncode" -DSIGNATURES="$signatures" \
          -DCERTIFICATES="$work/certificates" -DINPUT="$work/fixture.dll" -DOUTPUT="$here/fixtures/$case.dll" \
          -DWORK="$work/$case" -P "$repo/standins/sdk/sign_copy.cmake"
done
cp "$work/fixture.dll" "$here/fixtures/unsigned.dll"
cp "$work/certificates/root.pem" "$here/fixtures/root.pem"
