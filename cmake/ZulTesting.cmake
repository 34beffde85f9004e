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
