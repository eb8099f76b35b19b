# The stage scenarios' helpers, compiled once for every test that uses them.
add_library(stagehelpers STATIC ${CMAKE_CURRENT_LIST_DIR}/HiddenStageHelpers.cpp)
target_link_libraries(stagehelpers PUBLIC testsupport)

# Stage scenarios play the generated levels through the headless runner.
foreach(test HiddenPlayScenarioTest DiffPlayScenarioTest WheelZoomTest PinchZoomTest OverlayGrowthTest
             StageEndScenarioTest OverlayInputScenarioTest HudDigitsScenarioTest
             ResumeAfterClearScenarioTest StagePictureTest)
  target_link_libraries(${test} PRIVATE stagehelpers)
  add_dependencies(${test} assets game)
endforeach()
