# The fuzz targets' entries, run over their seeds and kept findings by the normal suite.
set(HS_FUZZ_ENTRIES
    ${CMAKE_CURRENT_LIST_DIR}/PlistReaderFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpriteFrameAtlasFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParticleEmitterFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LevelPointsFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreValueFuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptCommandFuzz.cpp)
target_sources(FuzzRegressionTest PRIVATE ${HS_FUZZ_ENTRIES})
