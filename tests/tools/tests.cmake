# The bot and the monkey: their reading of dumps, the monkey's rules and its replays, and short
# runs of both (twenty stages through the menus; 20,000 events at a fixed seed, replayed under the
# sanitizers).
foreach(test DumpTreeTest InvariantCheckerTest)
  target_link_libraries(${test} PRIVATE hsmonkey)
  add_dependencies(${test} assets)
endforeach()
target_link_libraries(InvariantCheckerTest PRIVATE stagehelpers)
add_dependencies(MonkeyReplayTest monkey game)

add_test(NAME bot.TwentyStagesThroughTheMenus
         COMMAND bot --until 10-2 --quiet --store ${CMAKE_CURRENT_BINARY_DIR}/bot-twenty.db)
set_tests_properties(bot.TwentyStagesThroughTheMenus PROPERTIES TIMEOUT 900)
# The monkey checks its rules in the default build; the sanitizer build replays the stream that
# run wrote (ReplayMonkeyStream.cmake says why), in a ninth of the time.
if(NOT HS_SANITIZE)
  add_test(NAME monkey.TwentyThousandEvents
           COMMAND monkey --seed 20 --events 20000
                   --script ${CMAKE_CURRENT_BINARY_DIR}/monkey-twenty.script
                   --final-dump ${CMAKE_CURRENT_BINARY_DIR}/monkey-twenty.json)
  set_tests_properties(monkey.TwentyThousandEvents PROPERTIES TIMEOUT 900)
else()
  set(HS_MONKEY_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
      "The default build whose monkey writes the stream the sanitizer build replays")
  add_test(NAME monkey.TwentyThousandEventsReplayed
           COMMAND ${CMAKE_COMMAND} -DMONKEY=${HS_MONKEY_BUILD}/monkey -DGAME=$<TARGET_FILE:game>
                   -DSEED=20 -DEVENTS=20000 -DSTREAM=${HS_MONKEY_BUILD}/tests/monkey-twenty.script
                   -DSTATE=${HS_MONKEY_BUILD}/tests/monkey-twenty.json
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/ReplayMonkeyStream.cmake)
  set_tests_properties(monkey.TwentyThousandEventsReplayed PROPERTIES TIMEOUT 900)
endif()
