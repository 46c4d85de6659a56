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

# Liberation Sans, the face the windows were drawn with, inside the program: a page gets none of the system's
# fonts, and Qt's own face in the browser is wider, so captions would be cut. ui/PagePlatformWeb.cpp loads it.
set(TAVESSA_PAGE_FONT_DIR /usr/share/fonts/truetype/liberation CACHE PATH
    "Folder of Liberation Sans (package fonts-liberation) built into the page")
foreach(_tavessa_face Regular Bold)
    set(_tavessa_font ${TAVESSA_PAGE_FONT_DIR}/LiberationSans-${_tavessa_face}.ttf)
    if(NOT EXISTS ${_tavessa_font})
        message(FATAL_ERROR "${_tavessa_font} is missing; install fonts-liberation")
    endif()
    configure_file(${_tavessa_font} ${CMAKE_CURRENT_BINARY_DIR}/fonts/LiberationSans-${_tavessa_face}.ttf COPYONLY)
endforeach()
set(TAVESSA_PAGE_FONTS_QRC ${CMAKE_CURRENT_BINARY_DIR}/fonts/page_fonts.qrc)
file(CONFIGURE OUTPUT ${TAVESSA_PAGE_FONTS_QRC} CONTENT [[
<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/fonts">
    <file>LiberationSans-Regular.ttf</file>
    <file>LiberationSans-Bold.ttf</file>
  </qresource>
</RCC>
]])
# Every page gets the same resources: the program's own are in tavessa_app; these two are added to each page.
set(TAVESSA_PAGE_RESOURCES ${TAVESSA_CATALOGUE_QRC} ${TAVESSA_PAGE_FONTS_QRC})
target_sources(tavessa PRIVATE ${TAVESSA_PAGE_FONTS_QRC})

# The files a web server publishes, beside tavessa.js and tavessa.wasm.
get_target_property(_tavessa_qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _tavessa_qt_core_location)
    get_target_property(_tavessa_qt_core_location Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_tavessa_qt_prefix "${_tavessa_qt_core_location}/../.." ABSOLUTE)
configure_file(${_tavessa_qt_prefix}/plugins/platforms/qtloader.js ${CMAKE_CURRENT_BINARY_DIR}/qtloader.js COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/dist/web/tavessa.html ${CMAKE_CURRENT_BINARY_DIR}/tavessa.html COPYONLY)

# Links another program as a page the way Tavessa's is: with the program's link options, except the fetch of
# the school's record (--pre-js) and the module factory's name, which becomes <target>_entry; its page is
# Tavessa's with the other script. Its files land in the top build folder, where the page finds qtloader.js.
# With PAGE_RESOURCES it also carries the resources every Tavessa page carries (Qt's catalogue, the fonts).
function(tavessa_web_page target)
    cmake_parse_arguments(PARSE_ARGV 1 _page "PAGE_RESOURCES" "" "")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    target_link_libraries(${target} PRIVATE embind)
    if(_page_PAGE_RESOURCES)
        target_sources(${target} PRIVATE ${TAVESSA_PAGE_RESOURCES})
    endif()
    get_target_property(_tavessa_options tavessa LINK_OPTIONS)
    set(_options)
    set(_renamed FALSE)
    foreach(_option IN LISTS _tavessa_options)
        if(_option MATCHES "^--pre-js=")
            continue()
        endif()
        if(_option MATCHES "EXPORT_NAME=tavessa_entry")
            string(REPLACE "EXPORT_NAME=tavessa_entry" "EXPORT_NAME=${target}_entry" _option "${_option}")
            set(_renamed TRUE)
        endif()
        list(APPEND _options "${_option}")
    endforeach()
    if(NOT _renamed)
        message(FATAL_ERROR "tavessa's link options name no module factory tavessa_entry to rename")
    endif()
    target_link_options(${target} PRIVATE ${_options})
    get_target_property(_tavessa_depends tavessa LINK_DEPENDS)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_tavessa_depends})

    # Written only when it changes.
    set(_source ${PROJECT_SOURCE_DIR}/dist/web/tavessa.html)
    file(READ ${_source} _html)
    foreach(_pair "src=\"tavessa.js\"|src=\"${target}.js\"" "window.tavessa_entry|window.${target}_entry")
        string(REPLACE "|" ";" _pair "${_pair}")
        list(GET _pair 0 _from)
        list(GET _pair 1 _to)
        string(FIND "${_html}" "${_from}" _at)
        if(_at EQUAL -1)
            message(FATAL_ERROR "${_source} no longer contains ${_from}")
        endif()
        string(REPLACE "${_from}" "${_to}" _html "${_html}")
    endforeach()
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}.html.new "${_html}")
    configure_file(${CMAKE_CURRENT_BINARY_DIR}/${target}.html.new ${PROJECT_BINARY_DIR}/${target}.html COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_source})
endfunction()

# The bare Qt Widgets page that the start-up benchmark measures Tavessa against, built the same way.
if(TAVESSA_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/web/CMakeLists.txt)
    add_subdirectory(bench/web)
endif()

# tavessa-offline.html: the same program in one file that opens from a disk or a USB stick without a web
# server. Emscripten's SINGLE_FILE carries the .wasm inside the script, and the page takes in both scripts.
# Opened from a disk, the page has no server to fetch the school's record from, so its settings stay locked.
option(TAVESSA_WEB_OFFLINE "Also build tavessa-offline.html, the page in one file" ON)
if(TAVESSA_WEB_OFFLINE)
    add_executable(tavessa_offline app/main.cpp ${TAVESSA_PAGE_RESOURCES})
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
