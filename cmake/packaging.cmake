# Installing (cmake --install) and the Debian package (cpack): the three programs, the
# help pages, the simulator's profiles, the desktop entry, the document type of .qvd files
# and the icons of the desktop's icon theme.
include(GNUInstallDirs)

foreach(program vidi vidi-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/sim/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sentrova-vidi/sim
        FILES_MATCHING PATTERN "*.json")

if(TARGET sentrova-vidi)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/sentrova-vidi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/sentrova-vidi.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

set(CPACK_PACKAGE_NAME sentrova-vidi)
set(CPACK_PACKAGE_VENDOR "Ardentec")
set(CPACK_PACKAGE_CONTACT "Ardentec <support@ardentec.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read out and configure portable multi-gas detectors")
set(CPACK_PACKAGE_DESCRIPTION "Sentrova Vidi reads out and configures portable multi-gas detectors over a serial
infrared link: general information, sensors, alarm settings, periodic and session
datalogs, shown on report pages and charts, printed and exported. Includes the desktop
program, the command-line tool vidi and the instrument simulator vidi-sim.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The offscreen and desktop platform plugins of Qt, the font the filed reports are set in
# (embedded in their PDFs), and the desktop's database helpers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
