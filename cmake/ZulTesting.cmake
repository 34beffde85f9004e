# GoogleTest programs, discovered into CTest. Under the Windows build every test
# needs the Wine fixture (cmake/ZulWine.cmake), which keeps one server up for the
# whole run instead of one start per test.

include(GoogleTest)

# zul_add_gtest(<name> SOURCES <files...> [LIBRARIES <targets...>] [LABELS <labels...>]
#               [RESOURCE_LOCK <name>])
# RESOURCE_LOCK: every test of the program holds that CTest resource lock, so
# that parallel jobs never share what it stands for (ZUL_QUELLON_FOLDERS_LOCK:
# the Quellon folders under the real known folders).
set(ZUL_QUELLON_FOLDERS_LOCK zul_quellon_known_folders)
function(zul_add_gtest name)
    cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
    zul_target_warnings(${name})
    set(properties "")
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(WIN32)
        list(APPEND properties FIXTURES_REQUIRED ${ZUL_WINE_FIXTURE})
        # Discovery runs the program right after its link, so the prefix's
        # services are started (with closed streams) just before it.
        add_custom_command(TARGET ${name} PRE_LINK COMMAND ${ZUL_WINE_START_COMMAND} VERBATIM)
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# The Windows tests' own programs and DLLs, which a test starts as a child
# process or loads (from the test program's folder, or from a copy of it):
# zul_add_test_program(<name> SOURCES <files...> LIBRARIES <targets...>)
#     a wmain program
# zul_add_test_module(<name> SOURCES <files...> LIBRARIES <targets...>)
#     a DLL named <name>.dll, without an import library
function(zul_add_test_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_link_options(${name} PRIVATE -municode)
    zul_target_warnings(${name})
endfunction()
function(zul_add_test_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    zul_target_warnings(${name})
endfunction()
