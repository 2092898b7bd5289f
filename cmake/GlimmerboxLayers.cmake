# The layers of Glimmerbox: for each subsystem folder, the folders it may use. Dependencies point
# one way, down; a folder may use what the folders it names may use. This table is the only place
# they are declared: each subsystem target links exactly the targets of its row, and the layering
# check (scripts/check-layering.sh, run by the build and by ctest) fails on any
# `#include "<folder>/..."` of a folder the row does not reach.
#
# A binding folder (<folder>/qt, <folder>/posix) sits beside its neutral layer: it uses that layer
# and what it may use, and may include Qt. A view folder (<folder>/view) sits beside its data
# layer the same way, without Qt. app/ and cli/ are the top.
#
# When a lower layer needs a service of a higher one, do not add a row entry upwards: the lower
# layer declares the small interface it needs and the higher one installs the implementation
# (docs/ARCHITECTURE.md).
set(GLIMMERBOX_LAYERS
  # folder        may use
  "foundation"
  "markup         foundation"
  "devices        markup"
  "exif           devices"
  "visual         foundation"
  "photos         exif"
  # scan: the sieve's text criterion reads the narrative's plain text.
  "scan           photos narrative"
  "grid           photos"
  "maps           photos"
  "narrative      photos"
  "quest          photos"
  # album: the album file and the project bundle; the views it writes are handed in, the quest is
  # reached through its own part (AlbumQuest).
  "album          grid maps quest"
  # The views of a layer's data sit beside it in <folder>/view: toolkit-neutral controls of the
  # visual layer that show the data. Nothing below app uses them, so glimmerbox-cli links none.
  "photos/view    photos visual"
  "scan/view      scan photos/view"
  "grid/view      grid photos/view"
  "maps/view      maps visual"
  "narrative/view narrative visual"
  "devices/posix  devices"
  # visual/qt: the keyboard codes and the scripted dialog answers are the toolkit's, shared by both
  # Qt bindings.
  "devices/qt     devices/posix visual/qt"
  "visual/qt      visual"
  "photos/qt      photos/view visual/qt"
  "maps/qt        maps"
  # narrative/qt: the run drawing takes the hyperlink colour and the fonts from visual/qt.
  "narrative/qt   narrative/view visual/qt"
  "app            album scan/view grid/view maps/view narrative/view quest devices/qt photos/qt maps/qt narrative/qt"
  "cli            album scan grid maps narrative quest devices/posix")

# The folders whose files may include Qt headers (besides the GUI tests).
set(GLIMMERBOX_QT_FOLDERS devices/qt visual/qt photos/qt maps/qt narrative/qt app)

# The CMake target of a subsystem folder.
function(glimmerbox_layer_target folder out)
  if(folder STREQUAL "app")
    set(${out} glimmerbox_app PARENT_SCOPE)
  elseif(folder STREQUAL "cli")
    set(${out} glimmerbox_cli_commands PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" target "${folder}")
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

# Reads the table: GLIMMERBOX_LAYER_FOLDERS, and per folder GLIMMERBOX_USES_<folder> (its row) and
# GLIMMERBOX_REACHES_<folder> (everything it may use, through the rows it names). A row naming an
# unknown folder, or a cycle, stops the configuration.
function(glimmerbox_read_layers)
  set(folders "")
  foreach(row IN LISTS GLIMMERBOX_LAYERS)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(POP_FRONT fields folder)
    list(APPEND folders ${folder})
    set(uses_${folder} ${fields})
  endforeach()
  foreach(folder IN LISTS folders)
    foreach(used IN LISTS uses_${folder})
      if(NOT used IN_LIST folders)
        message(FATAL_ERROR "Layer table: ${folder} names ${used}, which has no row")
      endif()
    endforeach()
  endforeach()
  foreach(folder IN LISTS folders)
    set(reached "")
    set(pending ${uses_${folder}})
    while(pending)
      list(POP_FRONT pending next)
      if(next STREQUAL folder)
        message(FATAL_ERROR "Layer table: ${folder} reaches itself; dependencies must point one way")
      endif()
      if(NOT next IN_LIST reached)
        list(APPEND reached ${next})
        list(APPEND pending ${uses_${next}})
      endif()
    endwhile()
    list(SORT reached)
    set(GLIMMERBOX_USES_${folder} ${uses_${folder}} PARENT_SCOPE)
    set(GLIMMERBOX_REACHES_${folder} ${reached} PARENT_SCOPE)
  endforeach()
  set(GLIMMERBOX_LAYER_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

glimmerbox_read_layers()

# The table as the layering check reads it: one line per folder, the folder first, then every folder
# it may use; and the Qt folders on a line of their own.
set(_layers_text "# Generated from cmake/GlimmerboxLayers.cmake; read by scripts/check-layering.sh.\n")
foreach(folder IN LISTS GLIMMERBOX_LAYER_FOLDERS)
  list(JOIN GLIMMERBOX_REACHES_${folder} " " reached)
  string(APPEND _layers_text "${folder}: ${reached}\n")
endforeach()
list(JOIN GLIMMERBOX_QT_FOLDERS " " _qt_folders)
string(APPEND _layers_text "qt: ${_qt_folders}\n")
set(GLIMMERBOX_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
file(CONFIGURE OUTPUT ${GLIMMERBOX_LAYERS_FILE} CONTENT "${_layers_text}")

# Links `target` (made from `folder`) to the targets of its row, once every folder has been read (a
# folder without sources has no target and is left out). Run deferred: rows may name folders added
# later.
function(glimmerbox_link_layer target folder)
  if(NOT folder IN_LIST GLIMMERBOX_LAYER_FOLDERS)
    message(FATAL_ERROR "Layer table: ${folder} has no row in cmake/GlimmerboxLayers.cmake")
  endif()
  foreach(used IN LISTS GLIMMERBOX_USES_${folder})
    glimmerbox_layer_target(${used} used_target)
    if(TARGET ${used_target})
      target_link_libraries(${target} PUBLIC ${used_target})
    endif()
  endforeach()
endfunction()

# glimmerbox_layer_links(TARGET FOLDER): the links of a subsystem target come from its row.
function(glimmerbox_layer_links target folder)
  # A deferred call reads its arguments when it runs: the values go in now, through EVAL.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL glimmerbox_link_layer [[${target}]] [[${folder}]])")
endfunction()

# Stops the configuration when a subsystem target links a subsystem outside its row (a link added
# by hand beside the table). Run deferred, after every row's links.
function(glimmerbox_check_layer_links)
  set(subsystem_targets "")
  foreach(folder IN LISTS GLIMMERBOX_LAYER_FOLDERS)
    glimmerbox_layer_target(${folder} target)
    list(APPEND subsystem_targets ${target})
    set(folder_of_${target} ${folder})
  endforeach()
  foreach(folder IN LISTS GLIMMERBOX_LAYER_FOLDERS)
    glimmerbox_layer_target(${folder} target)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(link IN_LIST subsystem_targets AND NOT folder_of_${link} IN_LIST GLIMMERBOX_REACHES_${folder})
        message(FATAL_ERROR "Layer table: ${target} links ${link}, which its row (${folder}) does not reach")
      endif()
    endforeach()
  endforeach()
endfunction()

# The check, as part of every build: a stamp that is remade whenever a source file changes, or the
# table does. The links are checked once the configuration has made them.
function(glimmerbox_layering_check)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL glimmerbox_check_layer_links)
  set(sources "")
  foreach(folder IN LISTS GLIMMERBOX_LAYER_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layering.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layering.sh ${CMAKE_SOURCE_DIR} ${GLIMMERBOX_LAYERS_FILE}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${GLIMMERBOX_LAYERS_FILE} ${CMAKE_SOURCE_DIR}/scripts/check-layering.sh
    COMMENT "Checking the layers"
    VERBATIM)
  add_custom_target(glimmerbox_layering ALL DEPENDS ${stamp})
endfunction()

# glimmerbox_link_reach(TARGET FOLDER): a program of a top folder links the objects of every
# subsystem its row reaches, and of no other (so glimmerbox-cli carries no view). Run deferred, once
# every subsystem target exists.
function(glimmerbox_link_reach target folder)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL glimmerbox_link_reach_now [[${target}]] [[${folder}]])")
endfunction()

function(glimmerbox_link_reach_now target folder)
  foreach(used IN LISTS GLIMMERBOX_REACHES_${folder})
    glimmerbox_layer_target(${used} used_target)
    if(TARGET ${used_target})
      target_link_libraries(${target} PRIVATE ${used_target})
    endif()
  endforeach()
endfunction()
