# `text` as a C initializer list of its UTF-8 bytes ("'\x70', '\xc3', "), so that quotes, backslashes, semicolons
# and umlauts reach a generated header unchanged and need no escaping.
function(tavessa_c_bytes text out_var)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " bytes "${hex}")
    set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

# The password hasher runs while configuring, so that the password reaches it through its environment or a file
# the administrator wrote, and never lands in the build folder, a build rule or a process list. It is built
# here from the project's own password code, again whenever that changes.
function(tavessa_build_password_hasher out_var)
    set(sources ${PROJECT_SOURCE_DIR}/tools/HashPassword.cpp ${PROJECT_SOURCE_DIR}/access/PasswordRecord.cpp
                ${PROJECT_SOURCE_DIR}/access/PasswordRules.cpp)
    set(hasher ${PROJECT_BINARY_DIR}/password-hasher/tavessa_hash_password)
    set(stale FALSE)
    foreach(source IN LISTS sources ITEMS ${PROJECT_SOURCE_DIR}/access/PasswordRecord.h
                                          ${PROJECT_SOURCE_DIR}/access/PasswordRules.h)
        if(NOT EXISTS ${hasher} OR ${source} IS_NEWER_THAN ${hasher})
            set(stale TRUE)
        endif()
    endforeach()
    if(stale AND CMAKE_CROSSCOMPILING)
        # The cross compiler's programs do not run here: the build machine's compiler, Qt and libsodium build
        # the hasher instead, in a project of its own, without the cross build's pkg-config folders.
        set(host_build ${PROJECT_BINARY_DIR}/password-hasher/host-build)
        set(host_environment --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH --unset=PKG_CONFIG_SYSROOT_DIR
                             --unset=CC --unset=CXX --unset=CXXFLAGS --unset=LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env ${host_environment}
                                ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR}/cmake/password-hasher -B ${host_build}
                                -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
                        RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
        if(result EQUAL 0)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env ${host_environment} ${CMAKE_COMMAND} --build ${host_build}
                            RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
        endif()
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "Building the password hasher for the build machine failed "
                                "(it needs a compiler, Qt 6 Core and libsodium for the build machine):\n${log}")
        endif()
        file(COPY_FILE ${host_build}/tavessa_hash_password ${hasher})
    elseif(stale)
        try_compile(built ${PROJECT_BINARY_DIR}/password-hasher/build
            SOURCES ${sources}
            CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
            LINK_LIBRARIES Qt6::Core PkgConfig::sodium
            COMPILE_DEFINITIONS ${TAVESSA_WARNINGS}
            CXX_STANDARD 17
            CXX_STANDARD_REQUIRED ON
            OUTPUT_VARIABLE log
            COPY_FILE ${hasher})
        if(NOT built)
            message(FATAL_ERROR "Building the password hasher failed:\n${log}")
        endif()
    endif()
    set(${out_var} ${hasher} PARENT_SCOPE)
endfunction()

# Writes `header` with a salted hash of `password`, or of the first line of `password_file` when that is given.
# Fails the configuration when the password breaks the rules that every settings password follows.
function(tavessa_hash_password hasher header setting password password_file minimum_length)
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(password_file)
        set(source --password-file ${password_file})
    else()
        set(ENV{TAVESSA_HASH_PASSWORD} "${password}")
    endif()
    # A sanitizer build builds the hasher with the sanitizers too; its leak report at exit is not ours to read.
    set(asan_options "$ENV{ASAN_OPTIONS}")
    set(ENV{ASAN_OPTIONS} "detect_leaks=0")
    execute_process(COMMAND ${hasher} ${source} --minimum-length ${minimum_length} ${header}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    unset(ENV{TAVESSA_HASH_PASSWORD})
    set(ENV{ASAN_OPTIONS} "${asan_options}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${setting}: ${errors}")
    endif()
endfunction()
