# Installation and the Debian package.

# The Windows program file carries its resources; its installation is not made here.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
  return()
endif()

# The program goes to bin/, the two SDK stand-in libraries to the private folder that the
# program's install RPATH ($ORIGIN/../lib/kestrine) names, so that the installed program
# finds its transport-layer library by bare name from whatever folder it is started.
set(KESTRINE_INSTALL_LIBDIR lib/kestrine)
set(KESTRINE_ICON_SIZES 256 48 32 16)

install(TARGETS kestrine kestrine-check RUNTIME DESTINATION bin)
install(TARGETS qvGenTLProducer LIBRARY DESTINATION ${KESTRINE_INSTALL_LIBDIR})
if(TARGET qvDeviceManager)
  # A private library: no headers are installed, so no development link either.
  install(TARGETS qvDeviceManager LIBRARY DESTINATION ${KESTRINE_INSTALL_LIBDIR} NAMELINK_SKIP)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${KESTRINE_INSTALL_MANUALDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/kestrine.desktop DESTINATION share/applications)
foreach(size IN LISTS KESTRINE_ICON_SIZES)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/kestrine-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestrine.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TAVREL Systems")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# kestrine_<version>_<architecture>.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime dependencies are computed from the binaries. dpkg-shlibdeps follows the
# program's RPATH to the private libraries inside the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
