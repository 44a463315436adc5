# Included by plugin/CMakeLists.txt. The plug-in's resources (boss classes, menus, panels, dialogs, string tables)
# are XML files in this folder, embedded into the plug-in at build time so that
# the one shared library carries everything the host reads.
file(GLOB resource_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.xml)
list(SORT resource_files)
set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/PlugInResources.cpp)
add_custom_command(
  OUTPUT ${out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${resource_files}" -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/Embed.cmake
  DEPENDS ${resource_files} ${CMAKE_CURRENT_SOURCE_DIR}/resources/Embed.cmake
  COMMENT "Embedding plug-in resources"
  VERBATIM)
set(LAYONIX_RESOURCE_SOURCE ${out})
set(LAYONIX_RESOURCE_FILES ${resource_files})
