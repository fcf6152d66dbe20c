# The Debian package (cpack -G DEB in an optimised build folder, after building mesk5_program):
# the program with its libraries, modules and help pages, the setup data, a launcher on the PATH
# that makes the user's data folder at the first start as scripts/start.sh does, a desktop entry
# and an icon. Users' data folders lie in their homes; removing the package leaves them alone.
set(VANTOR_PACKAGE_ROOT lib/dorvane CACHE INTERNAL "")

install(PROGRAMS $<TARGET_FILE:mesk5> $<TARGET_FILE:ristow> DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
install(FILES $<TARGET_FILE:VantorPlatform> $<TARGET_FILE:VantorModel> $<TARGET_FILE:Schedule>
              $<TARGET_FILE:Ristow> DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/help DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/Setup/ DESTINATION ${VANTOR_PACKAGE_ROOT}/Setup)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/start.sh DESTINATION ${VANTOR_PACKAGE_ROOT})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/dorvane DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dorvane.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dorvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# Every module is known only once the whole tree is read.
function(vantor_install_modules)
  get_property(modules GLOBAL PROPERTY VANTOR_PROGRAM_MODULES)
  foreach(module IN LISTS modules)
    install(FILES $<TARGET_FILE:${module}> DESTINATION ${VANTOR_PACKAGE_ROOT}/bin)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vantor_install_modules)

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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, xdg-utils")
include(CPack)
