# Cross-build for 64-bit Windows: clang for x86_64-w64-mingw32 with lld, over
# MinGW-w64's headers, import libraries and runtime and GCC's libstdc++ and
# libgcc of the posix thread model. clang, not GCC, so that one compiler makes
# the product and its CodeView debug information (cmake/ZulRelease.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZUL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${ZUL_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${ZUL_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${ZUL_MINGW_TRIPLE}-windres)

# clang 14 looks for GCC's libraries in the plain version folder only, where
# Debian keeps none: the posix model's folder (12-posix on Debian 12) is given.
file(GLOB zul_gcc_folders LIST_DIRECTORIES true /usr/lib/gcc/${ZUL_MINGW_TRIPLE}/*-posix)
list(SORT zul_gcc_folders COMPARE NATURAL ORDER DESCENDING)
list(GET zul_gcc_folders 0 ZUL_MINGW_GCC_FOLDER)
if(NOT EXISTS ${ZUL_MINGW_GCC_FOLDER}/include/c++)
    message(FATAL_ERROR " MinGW-w64's libstdc++ (posix threads) not found in /usr/lib/gcc/${ZUL_MINGW_TRIPLE}/ "
                        "(Debian package g++-mingw-w64-x86-64-posix)")
endif()
# The sysroot keeps this machine's own /usr/include off the search path.
set(CMAKE_SYSROOT /usr/${ZUL_MINGW_TRIPLE})
set(zul_libstdcxx ${ZUL_MINGW_GCC_FOLDER}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-isystem ${zul_libstdcxx} -isystem ${zul_libstdcxx}/${ZUL_MINGW_TRIPLE} -isystem ${zul_libstdcxx}/backward")
# winpthreads, which libstdc++'s threads need, is not among clang's default
# libraries; lld resolves archives wherever they stand on the line.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${ZUL_MINGW_GCC_FOLDER} -lpthread")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${ZUL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests read binutils' reports of the PE files (objdump -p).
find_program(CMAKE_OBJDUMP ${ZUL_MINGW_TRIPLE}-objdump)
