# What the Windows program has beyond the shared sources: a window-only program (no console of its own; see
# app/ConsoleWindows.cpp), the program icon for Explorer and the taskbar, and Qt's German catalogue inside the
# .exe, since a static Qt has no translations folder beside it.

set_target_properties(tavessa PROPERTIES WIN32_EXECUTABLE ON)

set(_windows_dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${_windows_dir})

# The icon, made from the same PNGs the windows use, in every size Explorer asks for.
find_program(TAVESSA_IMAGEMAGICK NAMES convert magick REQUIRED)
set(_icon_sizes 16 24 32 48 64 128 256)
set(_icon_pngs)
foreach(size IN LISTS _icon_sizes)
    list(APPEND _icon_pngs ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/tavessa-${size}.png)
endforeach()
add_custom_command(OUTPUT ${_windows_dir}/tavessa.ico
                   COMMAND ${TAVESSA_IMAGEMAGICK} ${_icon_pngs} ${_windows_dir}/tavessa.ico
                   DEPENDS ${_icon_pngs}
                   COMMENT "Making the program icon tavessa.ico")
# With the icon, the version that Explorer shows under Properties > Details and that deployment tools read.
file(CONFIGURE OUTPUT ${_windows_dir}/tavessa.rc @ONLY CONTENT [[
#pragma code_page(65001)
IDI_ICON1 ICON "tavessa.ico"
1 VERSIONINFO
FILEVERSION @PROJECT_VERSION_MAJOR@,@PROJECT_VERSION_MINOR@,@PROJECT_VERSION_PATCH@,0
PRODUCTVERSION @PROJECT_VERSION_MAJOR@,@PROJECT_VERSION_MINOR@,@PROJECT_VERSION_PATCH@,0
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040704B0"
    BEGIN
      VALUE "CompanyName", "Tavessa-Team"
      VALUE "FileDescription", "Tavessa – Übungsprogramm für Oxidationszahlen"
      VALUE "FileVersion", "@PROJECT_VERSION@"
      VALUE "LegalCopyright", "© 2026 Tavessa-Team, GPL-3.0-or-later"
      VALUE "ProductName", "Tavessa"
      VALUE "ProductVersion", "@PROJECT_VERSION@"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x407, 1200
  END
END
]])
set_source_files_properties(${_windows_dir}/tavessa.rc PROPERTIES OBJECT_DEPENDS ${_windows_dir}/tavessa.ico)
enable_language(RC)
target_sources(tavessa PRIVATE ${_windows_dir}/tavessa.rc)

include(${CMAKE_CURRENT_LIST_DIR}/TavessaCatalogue.cmake)

# A release carries no symbol tables: they would double the size of the .exe that schools copy around.
target_link_options(tavessa PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# tavessa.com, the console companion beside tavessa.exe (tools/ConsoleCompanion.cpp): typed as `tavessa` at a
# command prompt, it runs tavessa.exe and makes the prompt wait for it and its exit code.
add_executable(tavessa_console tools/ConsoleCompanion.cpp)
set_target_properties(tavessa_console PROPERTIES OUTPUT_NAME tavessa SUFFIX .com)
target_compile_options(tavessa_console PRIVATE ${TAVESSA_WARNINGS} -municode -fno-exceptions -fno-rtti)
target_link_options(tavessa_console PRIVATE -municode -static $<$<CONFIG:Release,MinSizeRel>:-s>)
target_compile_definitions(tavessa_console PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_sources(tavessa_console PRIVATE ${_windows_dir}/tavessa.rc)
