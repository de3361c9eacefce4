# The Windows program file: a GUI program carrying the icon group for the shell, the
# manifest (administrator rights, common controls version 6) and the version block.

set(KESTRINE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)
# The version block takes the project's version.
set(KESTRINE_RESOURCE_SCRIPT ${CMAKE_BINARY_DIR}/generated/kestrine.rc)
configure_file(${KESTRINE_RESOURCE_DIR}/kestrine.rc.in ${KESTRINE_RESOURCE_SCRIPT} @ONLY)
target_sources(kestrine PRIVATE ${KESTRINE_RESOURCE_SCRIPT})
# The resource compiler looks for the icon and the manifest named in the script here.
set_property(SOURCE ${KESTRINE_RESOURCE_SCRIPT} APPEND PROPERTY INCLUDE_DIRECTORIES ${KESTRINE_RESOURCE_DIR})
set_target_properties(kestrine PROPERTIES WIN32_EXECUTABLE ON)
if(MSVC)
  # The manifest comes from the resource script; a second one from the linker would
  # request the default execution level.
  target_link_options(kestrine PRIVATE /MANIFEST:NO)
endif()
