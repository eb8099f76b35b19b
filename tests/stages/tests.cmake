# Stage scenarios play the generated levels through the headless runner.
foreach(test HiddenPlayScenarioTest DiffPlayScenarioTest WheelZoomTest StageEndScenarioTest
             OverlayInputScenarioTest HudDigitsScenarioTest ResumeAfterClearScenarioTest)
  target_sources(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HiddenStageHelpers.cpp)
  add_dependencies(${test} assets game)
endforeach()
