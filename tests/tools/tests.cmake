# The bot and the monkey: their reading of dumps, the monkey's rules and its replays, and short
# runs of both (twenty stages through the menus; 20,000 events at a fixed seed).
foreach(test DumpTreeTest InvariantCheckerTest)
  target_link_libraries(${test} PRIVATE hsmonkey)
  target_compile_definitions(${test} PRIVATE HS_ASSET_DIR="${HS_ASSET_DIR}")
  add_dependencies(${test} assets)
endforeach()
target_compile_definitions(MonkeyReplayTest PRIVATE HS_MONKEY_BINARY="$<TARGET_FILE:monkey>")
add_dependencies(MonkeyReplayTest monkey game)

add_test(NAME bot.TwentyStagesThroughTheMenus
         COMMAND bot --until 10-2 --quiet --store ${CMAKE_CURRENT_BINARY_DIR}/bot-twenty.db)
add_test(NAME monkey.TwentyThousandEvents
         COMMAND monkey --seed 20 --events 20000
                 --script ${CMAKE_CURRENT_BINARY_DIR}/monkey-twenty.script)
set_tests_properties(bot.TwentyStagesThroughTheMenus monkey.TwentyThousandEvents
                     PROPERTIES TIMEOUT 900)
