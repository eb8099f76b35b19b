# Stage scenarios play the generated levels through the headless runner.
foreach(test HiddenPlayScenarioTest DiffPlayScenarioTest WheelZoomTest StageEndScenarioTest
             OverlayInputScenarioTest HudDigitsScenarioTest ResumeAfterClearScenarioTest)
  target_sources(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HiddenStageHelpers.cpp)
  target_compile_definitions(${test} PRIVATE HS_ASSET_DIR="${HS_ASSET_DIR}")
  add_dependencies(${test} assets game)
endforeach()
