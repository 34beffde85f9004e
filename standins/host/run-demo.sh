#!/bin/sh
# Runs the demo host of this folder on the demo's scenario under Wine:
#   run-demo.sh [--json]
# The host, the stand-in framework, the plug-in and the stand-in SDK libraries
# sit side by side here, as in a host's installation; the host writes the SDK
# stand-ins' journal and script beside itself. On Windows, in this folder:
#   mor-host.exe ZULConnection.dll demo-scenario.json [--json]
# WINEPREFIX chooses the Wine prefix (else Wine's own default, ~/.wine), WINE
# the wine64 program and WINESERVER its server. The status is the host's: 0
# every step succeeded, 1 a step failed, 2 the scenario could not run (also
# when this folder lacks a file the demo needs, or Wine is not there).
cd "$(dirname "$0")" || exit 2
wine=${WINE:-/usr/lib/wine/wine64}
server=${WINESERVER:-/usr/lib/wine/wineserver64}
# Without mor_api-i.dll beside the host, the loader refuses the host before any
# of its code runs, and under Wine that is status 53 without a word.
missing=
for file in mor-host.exe mor_api-i.dll ZULConnection.dll demo-scenario.json; do
    [ -f "$file" ] || missing="$missing $file"
done
if [ -n "$missing" ]; then
    echo "run-demo.sh: $(pwd) lacks$missing: the demo host, the stand-in framework's mor_api-i.dll (which the host" \
        "imports, so it must lie beside it), the plug-in and the scenario belong side by side here, as" \
        "cmake --install lays them out in standins/demo/" >&2
    exit 2
fi
if ! command -v "$wine" >/dev/null 2>&1; then
    echo "run-demo.sh: no Wine program at $wine: install Wine (Debian's wine64) or name the program in WINE" >&2
    exit 2
fi
# Wine stores file names through the locale, and the demo's names need UTF-8.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The server and the prefix's services start first with closed streams, so
# that nothing keeps a reader of the account waiting once the host ended.
# Without address randomisation, which now and then ends a Wine process at once.
( "$server" -p60 </dev/null >/dev/null 2>&1 || true ) &&
    setarch x86_64 -R "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1 || exit 2
exec setarch x86_64 -R "$wine" mor-host.exe ZULConnection.dll demo-scenario.json "$@"
