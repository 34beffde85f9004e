# RapidJSON from Debian's rapidjson-dev and GoogleTest from Debian's googletest sources.

# -I/usr/include would let glibc headers into the cross build, so the RapidJSON
# headers are copied into the build tree and used from there in both builds.
set(ZULCONNECTION_RAPIDJSON_SOURCE /usr/include/rapidjson CACHE PATH "RapidJSON header folder (rapidjson-dev)")
if(NOT EXISTS ${ZULCONNECTION_RAPIDJSON_SOURCE}/rapidjson.h)
    message(FATAL_ERROR "RapidJSON headers not found in ${ZULCONNECTION_RAPIDJSON_SOURCE} (install rapidjson-dev)")
endif()
set(ZUL_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${ZULCONNECTION_RAPIDJSON_SOURCE} DESTINATION ${ZUL_THIRD_PARTY_INCLUDE})
add_library(zul_rapidjson INTERFACE)
target_include_directories(zul_rapidjson SYSTEM INTERFACE ${ZUL_THIRD_PARTY_INCLUDE})
if(ZULCONNECTION_SANITIZERS MATCHES "undefined")
    target_compile_options(zul_rapidjson INTERFACE
        -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/rapidjson-sanitizer-ignorelist.txt)
endif()

if(ZULCONNECTION_TESTS OR ZULCONNECTION_BENCHMARKS)
    set(ZULCONNECTION_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (googletest)")
    if(NOT EXISTS ${ZULCONNECTION_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${ZULCONNECTION_GOOGLETEST_SOURCE} (install googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ZULCONNECTION_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
