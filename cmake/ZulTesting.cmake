# GoogleTest programs, discovered into CTest. Under the Windows build every test
# needs the Wine fixture (cmake/ZulWine.cmake), which keeps one server up for the
# whole run instead of one start per test.

include(GoogleTest)

# zul_add_gtest(<name> SOURCES <files...> [LIBRARIES <targets...>] [LABELS <labels...>]
#               [RESOURCE_LOCK <resources...>])
# RESOURCE_LOCK: resources whose tests never run at the same time, such as
# zul_known_folders for the tests that touch the Quellon folders under the
# prefix's known folders.
function(zul_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS;RESOURCE_LOCK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
    zul_target_warnings(${name})
    set(properties "")
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(WIN32)
        list(APPEND properties FIXTURES_REQUIRED ${ZUL_WINE_FIXTURE})
        # Discovery runs the program right after its link, so the prefix's
        # services are started (with closed streams) just before it.
        add_custom_command(TARGET ${name} PRE_LINK COMMAND ${ZUL_WINE_START_COMMAND} VERBATIM)
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()
