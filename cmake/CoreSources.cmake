# The toolkit-free core as one library per layer, lowest first. Each layer
# links only the one below it (and through it every lower one); which folder
# may include which is checked by cmake/CheckLayers.cmake at build time.
#   layer name | its folders under src/
set(KAVRIN_CORE_LAYERS
  "kavrin_platform|platform"
  "kavrin_naming|naming,browse"
  "kavrin_indexlist|indexlist"
  "kavrin_operations|operations,persistence"
  "kavrin_ui|ui")

# Makes the layer libraries and kavrin_core, which stands for all of them.
function(kavrin_add_core_layers)
  set(below)
  foreach(layer IN LISTS KAVRIN_CORE_LAYERS)
    string(REPLACE "|" ";" fields "${layer}")
    list(GET fields 0 name)
    list(GET fields 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    set(sources)
    foreach(dir IN LISTS folders)
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(below)
      target_link_libraries(${name} PUBLIC ${below})
    endif()
    set(below ${name})
  endforeach()
  add_library(kavrin_core INTERFACE)
  target_link_libraries(kavrin_core INTERFACE ${below})
endfunction()
