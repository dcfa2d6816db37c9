# Included by a folder's CMakeLists.txt: each *.cmake file in the folder defines one target group.
file(GLOB _tavrinel_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
list(SORT _tavrinel_parts)
foreach(_part ${_tavrinel_parts})
  include(${_part})
endforeach()
