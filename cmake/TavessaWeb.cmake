# What the browser build has beyond the shared sources: the page (dist/web/tavessa.html) with Qt's loader, the
# fetch of the school's record as the page starts (dist/web/access-fetch.js), Qt's German catalogue inside the
# program, and Asyncify, which lets the modal dialogs and the pause after a check run their own event loops in
# a browser as they do on the desktop.

# The page loads the program through Qt's loader, which expects a module factory of this name.
target_link_options(tavessa PRIVATE
    "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=tavessa_entry"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,JSEvents,specialHTMLTargets,FS,callMain"
    # Qt needs 50 MB to start; Argon2id takes 64 MiB more while it checks a password.
    "SHELL:-s INITIAL_MEMORY=50MB" "SHELL:-s MAXIMUM_MEMORY=1GB"
    "SHELL:-s ASYNCIFY" "-Os"
    "SHELL:-s ASYNCIFY_REMOVE=@${CMAKE_CURRENT_SOURCE_DIR}/dist/web/asyncify-remove.txt"
    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/dist/web/access-fetch.js")
set_property(TARGET tavessa APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/access-fetch.js
    ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/asyncify-remove.txt)
target_link_libraries(tavessa PRIVATE embind)

include(${CMAKE_CURRENT_LIST_DIR}/TavessaCatalogue.cmake)

# The files a web server publishes, beside tavessa.js and tavessa.wasm.
get_target_property(_tavessa_qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _tavessa_qt_core_location)
    get_target_property(_tavessa_qt_core_location Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_tavessa_qt_prefix "${_tavessa_qt_core_location}/../.." ABSOLUTE)
configure_file(${_tavessa_qt_prefix}/plugins/platforms/qtloader.js ${CMAKE_CURRENT_BINARY_DIR}/qtloader.js COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/dist/web/tavessa.html ${CMAKE_CURRENT_BINARY_DIR}/tavessa.html COPYONLY)

# The bare Qt Widgets page that the start-up benchmark measures Tavessa against, built the same way.
if(TAVESSA_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/web/CMakeLists.txt)
    add_subdirectory(bench/web)
endif()

# tavessa-offline.html: the same program in one file that opens from a disk or a USB stick without a web
# server. Emscripten's SINGLE_FILE carries the .wasm inside the script, and the page takes in both scripts.
# Opened from a disk, the page has no server to fetch the school's record from, so its settings stay locked.
option(TAVESSA_WEB_OFFLINE "Also build tavessa-offline.html, the page in one file" ON)
if(TAVESSA_WEB_OFFLINE)
    add_executable(tavessa_offline app/main.cpp)
    target_link_libraries(tavessa_offline PRIVATE tavessa_app tavessa_built_in_password embind)
    target_compile_options(tavessa_offline PRIVATE ${TAVESSA_WARNINGS})
    get_target_property(_tavessa_link_options tavessa LINK_OPTIONS)
    target_link_options(tavessa_offline PRIVATE ${_tavessa_link_options} "SHELL:-s SINGLE_FILE=1")
    get_target_property(_tavessa_link_depends tavessa LINK_DEPENDS)
    set_target_properties(tavessa_offline PROPERTIES OUTPUT_NAME tavessa-offline LINK_DEPENDS "${_tavessa_link_depends}")
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/tavessa-offline.html
        COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/inline_page.py
                ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/tavessa.html $<TARGET_FILE:tavessa_offline>
                ${CMAKE_CURRENT_BINARY_DIR}/qtloader.js ${CMAKE_CURRENT_BINARY_DIR}/tavessa-offline.html
        DEPENDS tavessa_offline ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/inline_page.py
                ${CMAKE_CURRENT_SOURCE_DIR}/dist/web/tavessa.html
        COMMENT "Making tavessa-offline.html, the page in one file")
    add_custom_target(tavessa_offline_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tavessa-offline.html)
endif()
