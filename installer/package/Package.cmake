# The Debian package (cpack -G DEB in an optimised build folder, after building mesk5_program):
# the program with its libraries, modules and help pages, the setup data, a launcher on the PATH
# that makes the user's data folder at the first start as scripts/start.sh does, a desktop entry
# and an icon. Users' data folders lie in their homes; removing the package leaves them alone.
set(VANTOR_PACKAGE_ROOT lib/dorvane CACHE INTERNAL "")

install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/start.sh DESTINATION ${VANTOR_PACKAGE_ROOT})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/dorvane DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dorvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dorvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# What the package installs from the build is what the target mesk5_program builds (scripts/run.sh
# and the package recipe build it), so the two cannot differ. Every module is known only once the
# whole tree is read. Targets are installed as targets, so that their RUNPATH becomes $ORIGIN alone.
function(vantor_package_program)
  get_property(modules GLOBAL PROPERTY VANTOR_PROGRAM_MODULES)
  set(targets mesk5 ristow VantorPlatform VantorModel Schedule Ristow ${modules})
  install(TARGETS ${targets} RUNTIME DESTINATION ${VANTOR_PACKAGE_ROOT}/bin LIBRARY DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/help DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Setup/ DESTINATION ${VANTOR_PACKAGE_ROOT}/Setup)
  add_dependencies(mesk5_program ${targets} mesk5_help default_data)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vantor_package_program)

set(CPACK_PACKAGE_NAME dorvane)
set(CPACK_PACKAGE_VENDOR Dorvane)
set(CPACK_PACKAGE_CONTACT "Dorvane <dorvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monthly duty rosters of hospital wards")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from the programs' own needs; the windowing plug-in and the fonts do not.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the Japanese text falls back on. The help pages open through xdg-open where it is
# installed (the program says where the pages are otherwise); recommending it would pull in its own
# recommends, some forty packages the program never uses.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
