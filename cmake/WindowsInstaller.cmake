# The Windows installer (cmake --build build-win64 --target installer):
# everything the program needs in one folder, as Windows programs are laid
# out, packed by NSIS into icd10tw-<version>-setup.exe.
#
# The folder holds the program and the data tool, the Qt libraries and
# plugins they load, SQLite and libzip, the compiler's runtime, Qt's
# Traditional Chinese translation, the menu icon, and the sample database
# and question bank under sample/; the installer copies those to the
# program's folder only where no database is there yet.

# One version for both packages: the one the Debian package names.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake version_line REGEX "^set\\(ICD_PACKAGE_VERSION ")
string(REGEX REPLACE "^set\\(ICD_PACKAGE_VERSION ([^)]+)\\)$" "\\1" ICD_PACKAGE_VERSION "${version_line}")

set(qt_root ${ICD_WIN64}/qt)
set(deps_root ${ICD_WIN64_DEPS})
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE libwinpthread OUTPUT_STRIP_TRAILING_WHITESPACE)

# The program is a windowed one (no console); the data tool stays a console program.
set_target_properties(icd10tw PROPERTIES WIN32_EXECUTABLE ON)
install(TARGETS icd10tw icd9db RUNTIME DESTINATION .)
install(FILES
  ${qt_root}/bin/Qt6Core.dll ${qt_root}/bin/Qt6Gui.dll ${qt_root}/bin/Qt6Widgets.dll ${qt_root}/bin/Qt6Sql.dll
  ${deps_root}/bin/sqlite3.dll ${deps_root}/bin/libzip.dll
  ${libstdcxx} ${libgcc} ${libwinpthread}
  DESTINATION .)
install(FILES ${qt_root}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_root}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${deps_root}/plugins/sqldrivers/qsqlite.dll DESTINATION sqldrivers)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nsis/qt.conf DESTINATION .)
# Qt's own Traditional Chinese for the standard buttons, the file Debian's
# qt6-translations-l10n installs.
install(FILES /usr/share/qt6/translations/qtbase_zh_TW.qm DESTINATION translations)
install(FILES ${ICD_BIN_DIR}/icd9.mdb ${ICD_BIN_DIR}/qa.txt DESTINATION sample)

# The menu icon: the program's artwork painted at the usual sizes (under
# Wine, the build's emulator) and gathered into one .ico.
add_executable(bake_icons ${PROJECT_SOURCE_DIR}/packaging/bakeicons.cpp)
set_target_properties(bake_icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
target_link_libraries(bake_icons PRIVATE icd_artwork)
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_folder ${CMAKE_BINARY_DIR}/packaging/icons)
set(icons)
foreach(size ${icon_sizes})
  list(APPEND icons ${icon_folder}/${size}.png)
endforeach()
find_program(MAGICK_CONVERT convert REQUIRED)
add_custom_command(
  OUTPUT ${icon_folder}/icd10tw.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=${ICD_PAINT_PLATFORM}
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bake_icons> ${icon_folder} ${icon_sizes}
  COMMAND ${MAGICK_CONVERT} ${icons} ${icon_folder}/icd10tw.ico
  DEPENDS bake_icons
  COMMENT "Painting the menu icon"
  VERBATIM)
add_custom_target(menu_icon ALL DEPENDS ${icon_folder}/icd10tw.ico)
install(FILES ${icon_folder}/icd10tw.ico DESTINATION .)

find_program(MAKENSIS makensis REQUIRED)
set(installer ${CMAKE_BINARY_DIR}/icd10tw-${ICD_PACKAGE_VERSION}-setup.exe)
set(stage ${CMAKE_BINARY_DIR}/installer-stage)
add_custom_target(installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8
          -DVERSION=${ICD_PACKAGE_VERSION} -DSTAGE=${stage} -DOUTFILE=${installer}
          ${PROJECT_SOURCE_DIR}/packaging/nsis/icd10tw.nsi
  DEPENDS icd10tw icd9db sample_data menu_icon
  COMMENT "Making ${installer}"
  VERBATIM)

# Qt looks for its SQL driver beside the program first: the build's
# programs and tests find it there too.
file(COPY ${deps_root}/plugins/sqldrivers/qsqlite.dll DESTINATION ${ICD_BIN_DIR}/sqldrivers)
file(COPY ${deps_root}/plugins/sqldrivers/qsqlite.dll DESTINATION ${CMAKE_BINARY_DIR}/tests/sqldrivers)
# Qt's translation beside the test programs too, found through a qt.conf
# that keeps Qt's own plugins.
file(COPY /usr/share/qt6/translations/qtbase_zh_TW.qm DESTINATION ${CMAKE_BINARY_DIR}/tests/translations)
file(WRITE ${CMAKE_BINARY_DIR}/tests/qt.conf "[Paths]\nPlugins = ${qt_root}/plugins\nTranslations = translations\n")
