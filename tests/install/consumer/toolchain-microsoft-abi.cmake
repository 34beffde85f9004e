# A consumer built for the Microsoft C++ ABI, as MSVC builds hosts: clang for
# x86_64-pc-windows-msvc with lld-link, without any C or C++ runtime (none is
# on this machine): clang's own headers, an entry point, kernel32 alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE resources OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${resources}/include -fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -Wl,/nodefaultlib -Wl,/entry:ConsumerMain -Wl,/subsystem:console -Wl,/manifest:no")
# No C runtime: none of its libraries is named.
set(CMAKE_MSVC_RUNTIME_LIBRARY "")
# MinGW-w64's kernel32 import library, which lld-link reads as well.
set(CMAKE_CXX_STANDARD_LIBRARIES /usr/x86_64-w64-mingw32/lib/libkernel32.a CACHE STRING "")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
