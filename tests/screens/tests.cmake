# Screen tests build their screens in-process from the generated assets.
file(GLOB HS_SCREEN_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
foreach(source ${HS_SCREEN_TESTS})
  get_filename_component(test ${source} NAME_WE)
  add_dependencies(${test} assets)
endforeach()
