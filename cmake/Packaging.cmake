# Installation and the Debian package.

# The Windows program file carries its resources; its installation is not made here.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
  return()
endif()

set(KESTRINE_ICON_SIZES 256 48 32 16)
set(KESTRINE_MAN_PAGES kestrine.1 kestrine-check.1 kestrine-filter.1)
set(KESTRINE_COMPLETED_COMMANDS kestrine kestrine-check kestrine-filter)
set(KESTRINE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
# What is generated for installation is laid out here as under the installation's share/.
set(KESTRINE_STAGED_SHARE ${CMAKE_BINARY_DIR}/share)

# The program goes to bin/, the two SDK stand-in libraries to the private folder that the
# program's install RPATH names, so that the installed program finds its transport-layer
# library by bare name from whatever folder it is started.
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

# kestrine_gzip(<source> <output>): compressed as Debian ships documentation, at the
# highest level and without the name and time stamp that would make each build differ.
function(kestrine_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(staged_docs)
foreach(page IN LISTS KESTRINE_MAN_PAGES)
  kestrine_gzip(${CMAKE_SOURCE_DIR}/docs/man/${page} ${KESTRINE_STAGED_SHARE}/man/man1/${page}.gz)
  list(APPEND staged_docs ${KESTRINE_STAGED_SHARE}/man/man1/${page}.gz)
endforeach()
# A native package's changelog is changelog.gz.
kestrine_gzip(${KESTRINE_PACKAGING_DIR}/changelog ${KESTRINE_STAGED_SHARE}/doc/kestrine/changelog.gz)
list(APPEND staged_docs ${KESTRINE_STAGED_SHARE}/doc/kestrine/changelog.gz)
add_custom_target(kestrine_packaged_docs ALL DEPENDS ${staged_docs})
install(DIRECTORY ${KESTRINE_STAGED_SHARE}/man DESTINATION share)
install(FILES ${KESTRINE_STAGED_SHARE}/doc/kestrine/changelog.gz ${KESTRINE_PACKAGING_DIR}/copyright
        DESTINATION share/doc/kestrine)
install(FILES ${KESTRINE_PACKAGING_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME kestrine)

# One completion script serves the three commands; bash-completion loads it by the name
# of the command typed, so the other two names are links to it.
set(completions ${KESTRINE_STAGED_SHARE}/bash-completion/completions)
configure_file(${CMAKE_SOURCE_DIR}/resources/bash-completion/kestrine ${completions}/kestrine COPYONLY)
foreach(command IN LISTS KESTRINE_COMPLETED_COMMANDS)
  if(NOT command STREQUAL kestrine)
    file(CREATE_LINK kestrine ${completions}/${command} SYMBOLIC)
  endif()
endforeach()
install(DIRECTORY ${completions} DESTINATION share/bash-completion)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description; CPack indents it and marks its empty lines as Debian wants.
file(READ ${KESTRINE_PACKAGING_DIR}/description CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrine Team <kestrine@tavrel-systems.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# kestrine_<version>_<architecture>.deb, as Debian names its packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime dependencies are computed from the binaries. dpkg-shlibdeps follows the
# program's RPATH to the private libraries inside the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A user who is not root changes the capture filter through pkexec; root needs it not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
# Folders as dpkg expects them (0755), whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
