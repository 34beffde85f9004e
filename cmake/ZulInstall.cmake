# A deployment lays out the plug-in DLL and the SDK client's headers; the
# stand-ins go to a folder of their own, since they never ship beside a real host.
#
# The default prefix is a folder of the build tree, so that a plain
# cmake --install never puts Windows DLLs and headers into this machine's
# /usr/local; --prefix (or CMAKE_INSTALL_PREFIX) chooses another.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/install CACHE PATH "Where cmake --install lays out the build" FORCE)
endif()
include(GNUInstallDirs)

# The SDK client's public headers, by folder under src/. Only these are
# installed; a folder's internal/ headers (the RapidJSON configuration, the
# JSON node, the platform shims, ...) stay inside the build. A header a public
# one includes must be public too (the test install.public_headers_stand_alone
# checks it).
set(ZUL_PUBLIC_HEADERS
    base/recursive_lock.h
    json/inline_text.h
    json/json_text.h
    json/json_value.h
    json/sdk_string.h
    json/text_conversion.h
    facets/component_facet.h
    facets/content_facet.h
    facets/facet_base.h
    facets/facet_core.h
    facets/facet_keys.h
    facets/named_facets.h
    storage/string_matcher.h
    libraries/entry_points.h
    libraries/message_sender.h
    libraries/return_codes.h
    libraries/sdk_libraries.h
    libraries/search_site.h
    commands/command_catalogue.h
    commands/command_senders.h
    commands/key_value_command.h
    commands/pointer_text.h
    commands/routed_command.h
    commands/session_commands.h)
if(WIN32)
    list(APPEND ZUL_PUBLIC_HEADERS
        base/unique_handle.h
        base/windows_first.h
        commands/registry_commands.h
        commands/send_key_value_command.h
        connection/zul_connection.h
        storage/access_rights.h
        storage/account_tests.h
        storage/data_folders.h
        storage/directory_walker.h
        storage/file_handle.h
        storage/file_io.h
        storage/file_metadata.h
        storage/file_system.h
        storage/path_helpers.h
        storage/path_queries.h
        storage/path_relations.h
        storage/shell_links.h
        libraries/bin_copy_decision.h
        libraries/candidate_set.h
        libraries/empty_search_memory.h
        libraries/error_text.h
        libraries/file_version.h
        libraries/library_message_sender.h
        libraries/library_message_sender_zul_sdk_wrapper.h
        libraries/library_registry.h
        libraries/library_trust.h
        libraries/module_resource.h
        libraries/product_library_path_api.h
        libraries/sdk_api_version.h)
endif()
foreach(header IN LISTS ZUL_PUBLIC_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/src/${header}
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection/${folder})
endforeach()

if(WIN32)
    # The shipped copy, without debug information, and its .debug file beside it.
    zul_install_release_binary(ZULConnection bin)
    install(TARGETS mor_api mor-host RUNTIME DESTINATION standins/bin)
    # The framework's API, on which the exported class's header builds; the
    # stand-in framework's control header goes with the stand-ins.
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/framework_api/mor
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/standins/framework/include/ DESTINATION standins/include)
    install(FILES ${PROJECT_SOURCE_DIR}/examples/demo-scenario.json DESTINATION standins/examples)

    # standins/demo: a host's installation that runs the demo as it stands, the
    # same programs as the build's demo installation (the host, the stand-in
    # framework, the plug-in and the stand-in SDK libraries side by side, so
    # that the plug-in finds them beside itself), with the demo's scenario and
    # run-demo.sh, which runs it there under Wine.
    # The plug-in and the doctor there are the shipped copies, as a host deploys them.
    set(demo_programs ${ZUL_DEMO_INSTALLATION_TARGETS})
    list(REMOVE_ITEM demo_programs ZULConnection zul-doctor)
    install(TARGETS ${demo_programs} RUNTIME DESTINATION standins/demo LIBRARY DESTINATION standins/demo)
    zul_install_release_binary(ZULConnection standins/demo)
    zul_install_release_binary(zul-doctor standins/demo)
    install(FILES ${PROJECT_SOURCE_DIR}/examples/demo-scenario.json DESTINATION standins/demo)
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/standins/host/run-demo.sh DESTINATION standins/demo)
endif()
