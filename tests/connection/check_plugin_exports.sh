#!/bin/sh
# The plug-in exports exactly the four members of MOR::ZULConnection under their
# Microsoft C++ ABI names, and imports only Windows system DLLs (those of the
# Wine prefix's system32) and the framework's mor_api-i.dll, whose names it
# imports are Microsoft C++ ABI names too (decorated ones start with "?").
# usage: check_plugin_exports.sh <objdump> <ZULConnection.dll> <wine prefix>
set -euf  # no globbing: decorated names hold "?"
objdump=$1 dll=$2 prefix=$3

exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/{/Table/d;s/^.*\] //p;}' | sort)
expected=$(printf '%s\n' \
    '?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z' \
    '?Disconnect@ZULConnection@MOR@@SAXXZ' \
    '??4ZULConnection@MOR@@QEAAAEAV01@AEBV01@@Z' \
    '??4ZULConnection@MOR@@QEAAAEAV01@$$QEAV01@@Z' | sort)
if [ "$exports" != "$expected" ]; then
    echo "exports differ:"; echo "$exports"; exit 1
fi

status=0
# The names imported from mor_api-i.dll: its block of the import table.
framework_imports=$("$objdump" -p "$dll" | sed -n '/DLL Name: mor_api-i.dll/,/^$/{/DLL Name/d;/Hint\/Ord/d;/^$/d;s/^[[:space:]]*[0-9a-f]*[[:space:]]*[0-9]*[[:space:]]*//p;}')
if [ -z "$framework_imports" ]; then
    echo "nothing imported from mor_api-i.dll"; status=1
fi
for name in $framework_imports; do
    case $name in
        '?'*) ;;
        *) echo "not a Microsoft C++ ABI name: $name"; status=1 ;;
    esac
done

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
echo "from mor_api-i.dll:"; printf '  %s\n' $framework_imports
exit $status
