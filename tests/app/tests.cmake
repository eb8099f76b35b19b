# The whole-game store tests play generated levels through the headless runner.
foreach(hs_store_test StoreFaultScenarioTest ProgressKillTest)
  target_sources(${hs_store_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LevelScripts.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../stages/HiddenStageHelpers.cpp)
  add_dependencies(${hs_store_test} assets game)
endforeach()
# The sanitized game runs several times slower; fewer kills keep the test's time alike.
target_compile_definitions(ProgressKillTest PRIVATE
  HS_KILL_ROUNDS=$<IF:$<BOOL:${HS_SANITIZE}>,40,200>)
