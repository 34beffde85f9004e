#!/bin/sh
# The plug-in exports exactly the four members of MOR::ZULConnection, and imports
# only Windows system DLLs (those of the Wine prefix's system32) and the
# framework's mor_api-i.dll.
# usage: check_plugin_exports.sh <objdump> <ZULConnection.dll> <wine prefix>
set -eu
objdump=$1 dll=$2 prefix=$3

exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/{/Table/d;s/^.*\] //p;}' | sort)
expected=$(printf '%s\n' \
    _ZN3MOR13ZULConnection10DisconnectEv \
    _ZN3MOR13ZULConnection7ConnectEbRKNS_10UTF8StringES3_ \
    _ZN3MOR13ZULConnectionaSEOS0_ \
    _ZN3MOR13ZULConnectionaSERKS0_ | sort)
if [ "$exports" != "$expected" ]; then
    echo "exports differ:"; echo "$exports"; exit 1
fi

status=0
for import in $("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    if [ "$import" = mor_api-i.dll ]; then
        continue
    fi
    if ! ls "$prefix/drive_c/windows/system32" | grep -qix "$import"; then
        echo "not a Windows system DLL: $import"; status=1
    fi
done
echo "exports:"; echo "$exports"
echo "imports:"; "$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: /  /p'
exit $status
