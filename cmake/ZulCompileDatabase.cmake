# The build's compile database, compile_commands.json in the build folder,
# which clangd (see .clangd) and clang-tidy read, holds every file the build
# compiles with the arguments it is compiled with. CMake writes the entries of
# its targets' sources when it generates; the files compiled by other means
# (the custom commands of the Microsoft C++ ABI, cmake/ZulMsvcAbi.cmake, the
# configure step's helpers and the host tools' builds of their own) get theirs
# at build time from the target compile-database, which adds them to CMake's
# (merge_compile_database.cmake). So the database is whole once the build has
# run; a configure step alone leaves CMake's part.
#
#   zul_compile_database_entry(<source> <directory> <output> <arguments...>)
#       the entry of a file compiled outside CMake's targets, arguments[0]
#       being the compiler
#   zul_compile_database_sub_build(<folder> <target>)
#       a build of its own in folder, made by target, whose compile_commands.json
#       joins the database
#   ZUL_COMPILE_DATABASE_SUB_BUILDS (global property) those folders

set(zul_database_folder ${CMAKE_BINARY_DIR}/compile-database)
set(ZUL_COMPILE_DATABASE_ENTRIES ${zul_database_folder}/entries.json)
file(MAKE_DIRECTORY ${zul_database_folder})
file(WRITE ${ZUL_COMPILE_DATABASE_ENTRIES}.partial "")
set_property(GLOBAL PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILDS "")
set_property(GLOBAL PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILD_TARGETS "")

# A JSON string of text.
function(zul_json_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(zul_compile_database_entry source directory output)
    get_filename_component(source ${source} ABSOLUTE)
    set(arguments "")
    foreach(argument IN LISTS ARGN)
        zul_json_string(quoted "${argument}")
        list(APPEND arguments "${quoted}")
    endforeach()
    list(JOIN arguments ", " arguments)
    zul_json_string(directory "${directory}")
    zul_json_string(file "${source}")
    zul_json_string(output "${output}")
    file(APPEND ${ZUL_COMPILE_DATABASE_ENTRIES}.partial
         "{\n  \"directory\": ${directory},\n  \"arguments\": [${arguments}],\n  \"file\": ${file},\n  \"output\": ${output}\n},\n")
endfunction()

function(zul_compile_database_sub_build folder target)
    set_property(GLOBAL APPEND PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILDS ${folder})
    set_property(GLOBAL APPEND PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILD_TARGETS ${target})
endfunction()

# Once every entry is known (at the end of the top folder's CMakeLists.txt):
# the entries as one JSON array, rewritten only when they changed, and the
# target that adds them and the sub-builds' databases to CMake's.
function(zul_finish_compile_database)
    # Only these generators write compile_commands.json.
    if(NOT CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
        return()
    endif()
    file(READ ${ZUL_COMPILE_DATABASE_ENTRIES}.partial entries)
    string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
    file(WRITE ${ZUL_COMPILE_DATABASE_ENTRIES}.partial "[\n${entries}]\n")
    file(COPY_FILE ${ZUL_COMPILE_DATABASE_ENTRIES}.partial ${ZUL_COMPILE_DATABASE_ENTRIES} ONLY_IF_DIFFERENT)
    file(REMOVE ${ZUL_COMPILE_DATABASE_ENTRIES}.partial)

    get_property(sub_builds GLOBAL PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILDS)
    get_property(sub_build_targets GLOBAL PROPERTY ZUL_COMPILE_DATABASE_SUB_BUILD_TARGETS)
    list(TRANSFORM sub_builds APPEND /compile_commands.json OUTPUT_VARIABLE parts)
    list(JOIN parts "|" part_words)
    set(database ${CMAKE_BINARY_DIR}/compile_commands.json)
    set(script ${PROJECT_SOURCE_DIR}/cmake/merge_compile_database.cmake)
    add_custom_command(
        OUTPUT ${zul_database_folder}/merged.stamp
        COMMAND ${CMAKE_COMMAND} -D DATABASE=${database} -D ENTRIES=${ZUL_COMPILE_DATABASE_ENTRIES}
                "-D PARTS=${part_words}" -D STATE=${zul_database_folder} -P ${script}
        COMMAND ${CMAKE_COMMAND} -E touch ${zul_database_folder}/merged.stamp
        DEPENDS ${database} ${ZUL_COMPILE_DATABASE_ENTRIES} ${parts} ${script}
        COMMENT "Adding the files compiled outside CMake's targets to compile_commands.json"
        VERBATIM)
    add_custom_target(compile-database ALL DEPENDS ${zul_database_folder}/merged.stamp)
    if(sub_build_targets)
        add_dependencies(compile-database ${sub_build_targets})
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zul_finish_compile_database)
