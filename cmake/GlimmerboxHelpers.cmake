# Build helpers shared by every subsystem folder.
#
# Each subsystem is an OBJECT library made of every .cpp in its folder, so that the static module
# object of every source file is linked into each program (a static archive would drop the objects
# nobody references, and their modules would never register).

include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
include(GlimmerboxLayers)

# glimmerbox_subsystem(NAME [QT] [LIBS lib...])
#   QT: a binding folder, allowed to use Qt (automoc on). Toolkit-neutral folders link no Qt target.
#   LIBS: outside libraries. The subsystems it links are its folder's row of the layer table.
function(glimmerbox_subsystem name)
  cmake_parse_arguments(S "QT" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  glimmerbox_layer_links(${name} ${folder})
  if(S_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network ${S_LIBS})
    set_property(GLOBAL APPEND PROPERTY GLIMMERBOX_QT_OBJECTS ${name})
  else()
    if(S_LIBS)
      target_link_libraries(${name} PUBLIC ${S_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY GLIMMERBOX_NEUTRAL_OBJECTS ${name})
  endif()
endfunction()

# glimmerbox_link_core(TARGET [QT]): links every toolkit-neutral subsystem, and with QT the bindings too.
function(glimmerbox_link_core target)
  cmake_parse_arguments(L "QT" "" "" ${ARGN})
  get_property(neutral GLOBAL PROPERTY GLIMMERBOX_NEUTRAL_OBJECTS)
  target_link_libraries(${target} PRIVATE ${neutral})
  if(L_QT)
    get_property(qt GLOBAL PROPERTY GLIMMERBOX_QT_OBJECTS)
    target_link_libraries(${target} PRIVATE ${qt} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
  endif()
endfunction()

# glimmerbox_add_test(NAME SOURCES... [GUI] [APP]): one GoogleTest program, one ctest entry.
#   GUI: links the Qt bindings and runs on the offscreen platform.
#   APP: also links the application objects (main window and controller).
# Every test gets its own data folder, so no test ever touches the user's real log or configuration.
function(glimmerbox_add_test name)
  cmake_parse_arguments(T "GUI;APP" "" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
                         ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    GLIMMERBOX_FIXTURES="${CMAKE_SOURCE_DIR}/tests/data"
    GLIMMERBOX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GLIMMERBOX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_GUI OR T_APP)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    glimmerbox_link_core(${name} QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    glimmerbox_link_core(${name})
  endif()
  if(T_APP)
    target_link_libraries(${name} PRIVATE glimmerbox_app)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  # GLIMMERBOX_OFFLINE: no test reaches a public tile server; map tests serve their own tiles.
  set(env "GLIMMERBOX_HOME=${CMAKE_BINARY_DIR}/testhome/${name}" "GLIMMERBOX_OFFLINE=1")
  if(T_GUI OR T_APP)
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/testhome/xdg-${name}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()
