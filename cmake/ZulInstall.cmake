# A deployment lays out the plug-in DLL and the SDK client's headers; the
# stand-ins go to a folder of their own, since they never ship beside a real host.
include(GNUInstallDirs)

if(WIN32)
    install(TARGETS ZULConnection RUNTIME DESTINATION bin)
    install(TARGETS mor_api mor-host RUNTIME DESTINATION standins/bin)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/standins/framework/include/ DESTINATION standins/include)
    install(FILES ${PROJECT_SOURCE_DIR}/examples/demo-scenario.json DESTINATION standins/examples)
endif()
# The SDK client's headers, and of the connection only the exported class.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection
        FILES_MATCHING PATTERN "*.h" PATTERN "connection" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/src/connection/zul_connection.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZULConnection/connection)
