# The folders that make up the toolkit-free core.
set(KAVRIN_CORE_DIRS platform naming operations indexlist persistence browse ui)

function(kavrin_core_sources out)
  set(sources)
  foreach(dir IN LISTS KAVRIN_CORE_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
