# Frame shapes are checked on the game's own screens through the headless runner.
target_sources(FrameShapeScenarioTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../stages/HiddenStageHelpers.cpp)
add_dependencies(FrameShapeScenarioTest assets game)
