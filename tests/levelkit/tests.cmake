# The level kit's tests draw a level by hand, as a studio's artist would hand it over, and run
# the kit on it; the play-through plays the imported level in the game.
add_library(levelkitfixture STATIC ${CMAKE_CURRENT_LIST_DIR}/HandMadeLevel.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LevelKitFixture.cpp)
target_include_directories(levelkitfixture PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(levelkitfixture PUBLIC testsupport levelkit_lib)
foreach(test LevelCheckTest LevelImportTest)
  target_link_libraries(${test} PRIVATE levelkitfixture levelkit_lib stagehelpers)
  add_dependencies(${test} levelkit assets game)
endforeach()
