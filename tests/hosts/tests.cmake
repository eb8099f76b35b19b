# Frame shapes are checked on the game's own screens through the headless runner.
target_sources(FrameShapeScenarioTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../stages/HiddenStageHelpers.cpp)
target_compile_definitions(FrameShapeScenarioTest PRIVATE HS_ASSET_DIR="${HS_ASSET_DIR}")
add_dependencies(FrameShapeScenarioTest assets game)
