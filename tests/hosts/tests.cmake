# Frame shapes are checked on the game's own screens through the headless runner.
target_link_libraries(FrameShapeScenarioTest PRIVATE stagehelpers)
add_dependencies(FrameShapeScenarioTest assets game)
add_dependencies(PressScenarioTest assets game)
