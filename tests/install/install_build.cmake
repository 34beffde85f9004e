# zul_install_build(<build folder> <prefix>): installs the whole build into
# prefix, made afresh; stops the calling script when that fails. Included by
# the install checks.
function(zul_install_build build prefix)
    file(REMOVE_RECURSE ${prefix})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${prefix}
                    OUTPUT_QUIET RESULT_VARIABLE installed)
    if(NOT installed EQUAL 0)
        message(FATAL_ERROR "cmake --install failed (${installed})")
    endif()
endfunction()
