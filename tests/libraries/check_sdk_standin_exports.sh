#!/bin/sh
# Each stand-in SDK library exports exactly the given entry points, each with
# the library's suffix, and imports only Windows system DLLs (those of the
# Wine prefix's system32).
# usage: check_sdk_standin_exports.sh <objdump> <wine prefix> <library> <base,names,...> <dll>...
set -eu
objdump=$1 prefix=$2 library=$3 bases=$4
shift 4

expected=$(echo "$bases" | tr ',' '\n' | sed "s/\$/_$library/" | sort)
status=0
for dll in "$@"; do
    if [ ! -f "$dll" ]; then
        echo "missing: $dll"; status=1; continue
    fi
    exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/{/Table/d;s/^.*\] //p;}' | sort)
    if [ "$exports" != "$expected" ]; then
        echo "exports of $dll differ:"; echo "$exports"; status=1
    fi
    for import in $("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        if ! ls "$prefix/drive_c/windows/system32" | grep -qix "$import"; then
            echo "not a Windows system DLL: $import (in $dll)"; status=1
        fi
    done
    echo "$dll:"
    echo "  exports: $(echo $exports)"
    echo "  imports: $("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
done
exit $status
