# THIRD-PARTY-NOTICES.txt: every component compiled into the shipped binaries
# beside the project's own code, each with the licence texts of Debian's
# copyright file of the package it came from (and the GPL-3 text those
# refer to), written at configure time. The test install.notices_name_every_component
# holds the list to what the binaries' PDBs say was linked in. Windows build only.
#
#   ZUL_NOTICES_FILE    the file

set(ZUL_NOTICES_FILE ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)

# <name>|<Debian package>|<what of it is compiled in>|<licence in short>
set(zul_components
    "RapidJSON|rapidjson-dev|the JSON reader and writer (header-only)|MIT (Expat)"
    "MinGW-w64 runtime|mingw-w64-x86-64-dev|the start-up code, the C runtime's support library (libmingw32, libmingwex, libmsvcrt's static part) and the import libraries|ZPL 2.1, public domain and permissive licences"
    "winpthreads|mingw-w64-x86-64-dev|the POSIX threads library of MinGW-w64 (libpthread.a), which libstdc++'s threads use|MIT and BSD-3-Clause"
    "libstdc++|g++-mingw-w64-x86-64-posix|the GNU C++ library (libstdc++.a)|GPL-3.0 or later with the GCC Runtime Library Exception 3.1"
    "libgcc|gcc-mingw-w64-x86-64-posix|GCC's runtime support library (libgcc.a, libgcc_eh.a: the unwinder and emulated thread-local storage)|GPL-3.0 or later with the GCC Runtime Library Exception 3.1")

set(zul_listing "")
set(zul_texts "")
set(zul_copyrights "")
foreach(component IN LISTS zul_components)
    string(REPLACE "|" ";" fields "${component}")
    list(GET fields 0 name)
    list(GET fields 1 package)
    list(GET fields 2 what)
    list(GET fields 3 licence)
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR " ${copyright}: not found, the licence of ${name} (Debian package ${package})")
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR version STREQUAL "")
        set(version "version unknown")
    endif()
    get_filename_component(real ${copyright} REALPATH)
    string(APPEND zul_listing "== ${name}\n   ${what}\n   from Debian's ${package} ${version}; licence: ${licence}\n"
                              "   its licence texts: \"${real}\" below\n\n")
    if(NOT real IN_LIST zul_copyrights)
        list(APPEND zul_copyrights ${real})
        file(READ ${real} text)
        string(APPEND zul_texts "\n======== ${real}\n\n${text}")
    endif()
endforeach()
set(zul_gpl /usr/share/common-licenses/GPL-3)
if(NOT EXISTS ${zul_gpl})
    message(FATAL_ERROR " ${zul_gpl}: not found, the GPL-3 text that libstdc++'s licence refers to (Debian package base-files)")
endif()
file(READ ${zul_gpl} zul_gpl_text)
# Written as they are: a copyright file is no template.
file(WRITE ${ZUL_NOTICES_FILE} "Third-party notices for ZULConnection ${PROJECT_VERSION}

ZULConnection.dll and zul-doctor.exe contain, beside the project's own code (see
LICENSE.txt), the following components. libstdc++ and libgcc are linked in under the
GCC Runtime Library Exception, which permits their use in these binaries under the
project's own terms; their licence, and the GPL-3 text it refers to, follow below.

")
file(APPEND ${ZUL_NOTICES_FILE} "${zul_listing}")
file(APPEND ${ZUL_NOTICES_FILE} "The licence texts below are Debian's copyright files of those packages, as they are.\n")
file(APPEND ${ZUL_NOTICES_FILE} "${zul_texts}")
file(APPEND ${ZUL_NOTICES_FILE} "\n======== ${zul_gpl} (referred to by the GCC copyright file)\n\n")
file(APPEND ${ZUL_NOTICES_FILE} "${zul_gpl_text}")
