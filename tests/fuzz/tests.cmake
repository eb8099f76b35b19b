# The fuzz targets' entries, run over their seeds and kept findings by the normal suite.
set(HS_FUZZ_ENTRIES
    ${CMAKE_CURRENT_LIST_DIR}/PlistReaderFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpriteFrameAtlasFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleEmitterFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LevelPointsFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreValueFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptCommandFuzz.cpp)
target_sources(FuzzRegressionTest PRIVATE ${HS_FUZZ_ENTRIES})
# Only the test names the folder: the entries compiled with a path of this clone would miss every
# other clone's ccache.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/FuzzRegressionTest.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS HS_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
