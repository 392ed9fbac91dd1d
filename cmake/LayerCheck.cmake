# SPDX-License-Identifier: GPL-3.0-or-later
# The layer order lives in the links: a file of a library or program may include the headers of
# its own target and of every library that target links (directly, or through what those export),
# and nothing else of the project's. The build checks every include against that rule
# (cmake/CheckLayers.cmake): an include across the layers without a link fails the build, and the
# CTest test layer_check reports it too. Every project header must belong to some target.

set(TESSALY_LAYER_FOLDERS app bench cli extract filelist platform results support tests ui)

function(tessaly_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tessaly_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets whose headers `target` may include: what it links, and what those export.
function(tessaly_link_closure target out)
  get_target_property(type ${target} TYPE)
  set(direct)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
  endif()
  get_target_property(exported ${target} INTERFACE_LINK_LIBRARIES)
  set(pending)
  foreach(item IN LISTS direct exported)
    if(TARGET "${item}" AND NOT item MATCHES "^\\$<")
      list(APPEND pending ${item})
    endif()
  endforeach()
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    foreach(n IN LISTS next)
      # PRIVATE links of a static library show as $<LINK_ONLY:...>: not for its users' includes.
      if(TARGET "${n}" AND NOT n MATCHES "^\\$<")
        list(APPEND pending ${n})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tessaly_add_layer_check)
  tessaly_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(manifest "")
  set(checked)
  set(all_sources)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|h)$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        if(EXISTS ${path})
          list(APPEND files ${path})
          # A class's header goes with its source file.
          string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
          if(NOT header STREQUAL path AND EXISTS ${header})
            list(APPEND files ${header})
          endif()
        endif()
      endif()
    endforeach()
    if(NOT files)
      continue()
    endif()
    list(REMOVE_DUPLICATES files)
    tessaly_link_closure(${target} closure)
    list(APPEND checked ${target})
    list(APPEND all_sources ${files})
    string(APPEND manifest "set(files_${target} \"${files}\")\nset(links_${target} \"${closure}\")\n")
  endforeach()
  string(APPEND manifest "set(targets \"${checked}\")\nset(folders \"${TESSALY_LAYER_FOLDERS}\")\n"
    "set(root \"${PROJECT_SOURCE_DIR}\")\n")
  set(manifest_file ${CMAKE_BINARY_DIR}/layers.cmake)
  file(WRITE ${manifest_file} "${manifest}")
  list(REMOVE_DUPLICATES all_sources)

  set(command ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${command}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${all_sources} ${manifest_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking every include against the links"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
  add_test(NAME layer_check COMMAND ${command})
endfunction()
