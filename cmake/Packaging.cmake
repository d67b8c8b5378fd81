# Installation and the Debian package (cmake --build build --target package).
#
# Everything the program reads sits in one folder, lib/icd10tw, because the
# program looks for its files beside its executable. icd9.mdb and qa.txt
# there are links to /var/lib/icd10tw, where the package's postinst links
# the sample files on first install and where an administrator keeps the
# full database; an upgrade replaces only what the package owns.

set(ICD_PACKAGE_VERSION 1.0.0)
set(ICD_RELEASE_DATE 2026-12-14)
set(ICD_PACKAGE_MAINTAINER "icd10tw maintainers <maintainers@icd10tw.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(program_folder lib/icd10tw)

install(TARGETS icd10tw icd9db RUNTIME DESTINATION ${program_folder})
install(FILES ${ICD_BIN_DIR}/icd9.mdb ${ICD_BIN_DIR}/qa.txt DESTINATION ${program_folder}/sample)

# Links made here and installed as links.
set(links ${CMAKE_BINARY_DIR}/package-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/program)
file(CREATE_LINK ../${program_folder}/icd10tw ${links}/bin/icd10tw SYMBOLIC)
file(CREATE_LINK ../${program_folder}/icd9db ${links}/bin/icd9db SYMBOLIC)
file(CREATE_LINK /var/lib/icd10tw/icd9.mdb ${links}/program/icd9.mdb SYMBOLIC)
file(CREATE_LINK /var/lib/icd10tw/qa.txt ${links}/program/qa.txt SYMBOLIC)
install(FILES ${links}/bin/icd10tw ${links}/bin/icd9db DESTINATION bin)
install(FILES ${links}/program/icd9.mdb ${links}/program/qa.txt DESTINATION ${program_folder})

set(CPACK_PACKAGE_VERSION ${ICD_PACKAGE_VERSION})
add_subdirectory(packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME icd10tw)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Look up and learn ICD-10-CM diagnosis codes in Traditional Chinese")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Code search, a chapter browser, a tree browser and a multiple-choice
assessment, with a hand-off of the chosen code to the consultation program
beside it. Comes with a sample database; the data tool icd9db builds the
full one from the files NHIA and CMS publish.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ICD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the binaries' links do not name them: Qt's SQLite
# driver, OpenCC (on the first simplified text), Qt's Chinese translation
# and the faces the windows name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libopencc1.1, qt6-translations-l10n, fonts-arphic-uming, fonts-arphic-ukai, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
