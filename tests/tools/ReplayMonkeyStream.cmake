# Replays a monkey stream with the sanitizer build's runner. The monkey under the sanitizers
# spends most of its time building the dump it checks after each event; the default build's
# monkey checks the rules over the stream, and this replay shows the same input raising no
# sanitizer report and ending in the state the monkey's run ended in.
#   cmake -DMONKEY=FILE -DGAME=FILE -DSEED=N -DEVENTS=N -DSTREAM=FILE -DSTATE=FILE -DWORK=DIR
#         -P ReplayMonkeyStream.cmake
# STREAM and STATE are the script and final state the default build's monkey test leaves; when
# they are missing or older than that monkey, MONKEY writes them afresh into WORK.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${STATE}" OR NOT EXISTS "${STREAM}" OR "${MONKEY}" IS_NEWER_THAN "${STATE}")
  if(NOT EXISTS "${MONKEY}")
    message(FATAL_ERROR "the default build's monkey writes the stream this test replays, and "
                        "'${MONKEY}' is missing: build the default preset first")
  endif()
  set(STREAM "${WORK}/monkey-replayed.script")
  set(STATE "${WORK}/monkey-replayed.json")
  message(STATUS "writing the stream with ${MONKEY}")
  execute_process(COMMAND "${MONKEY}" --seed ${SEED} --events ${EVENTS} --script "${STREAM}"
                          --final-dump "${STATE}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the default build's monkey failed (${status}) while writing the stream")
  endif()
endif()

# The header names the seed and the frame: "# monkey seed=N frame=WxH".
file(STRINGS "${STREAM}" header LIMIT_COUNT 1)
if(NOT header MATCHES "^# monkey seed=([0-9]+) frame=([0-9]+x[0-9]+)")
  message(FATAL_ERROR "${STREAM}: line 1 is not a monkey header: ${header}")
endif()
set(seed ${CMAKE_MATCH_1})
set(frame ${CMAKE_MATCH_2})

message(STATUS "replaying ${STREAM}")
execute_process(COMMAND "${GAME}" --headless --seed ${seed} --frame ${frame} --script "${STREAM}"
                OUTPUT_FILE "${WORK}/monkey-replay.out" ERROR_FILE "${WORK}/monkey-replay.err"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ "${WORK}/monkey-replay.err" errors)
  string(LENGTH "${errors}" length)
  if(length GREATER 4000)
    math(EXPR from "${length} - 4000")
    string(SUBSTRING "${errors}" ${from} -1 errors)
  endif()
  message(FATAL_ERROR "the replay of ${STREAM} failed (${status}):\n${errors}")
endif()

# The stream ends with a `dump`: its line is the last the replay printed.
file(READ "${WORK}/monkey-replay.out" replayed)
string(STRIP "${replayed}" replayed)
string(FIND "${replayed}" "\n" last REVERSE)
math(EXPR last "${last} + 1")
string(SUBSTRING "${replayed}" ${last} -1 replayed)
file(READ "${STATE}" expected)
foreach(part time scene ended store root)
  string(JSON got ERROR_VARIABLE error GET "${replayed}" ${part})
  if(error)
    message(FATAL_ERROR "the replay's last dump has no '${part}': ${error}")
  endif()
  string(JSON want GET "${expected}" ${part})
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the replay ends with another '${part}' than the monkey's run:\n"
                        "replay: ${got}\nmonkey: ${want}")
  endif()
endforeach()
message(STATUS "the replay ends in the monkey's state")
