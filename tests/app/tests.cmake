# The whole-game store tests play generated levels through the headless runner.
add_library(levelscripts STATIC ${CMAKE_CURRENT_LIST_DIR}/LevelScripts.cpp)
target_link_libraries(levelscripts PUBLIC stagehelpers)
foreach(hs_store_test StoreFaultScenarioTest ProgressKillTest)
  target_link_libraries(${hs_store_test} PRIVATE levelscripts)
  add_dependencies(${hs_store_test} assets game)
endforeach()
# The sanitized game runs several times slower; fewer kills keep the test's time alike.
target_compile_definitions(ProgressKillTest PRIVATE
  HS_KILL_ROUNDS=$<IF:$<BOOL:${HS_SANITIZE}>,40,200>)
