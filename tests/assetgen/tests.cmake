# The asset tests read the generated folder, so they need the generator's library and its run.
foreach(hs_asset_test LevelAssetsTest MenuAssetsTest)
  target_link_libraries(${hs_asset_test} PRIVATE assetgen_lib)
  add_dependencies(${hs_asset_test} assets)
endforeach()

# Tests of the generator's own code need its library but not its output.
foreach(hs_assetgen_test PlistWriterTest AssetCatalogTest)
  target_link_libraries(${hs_assetgen_test} PRIVATE assetgen_lib)
endforeach()

# The generated levels are checked as the level kit checks any studio's.
target_link_libraries(LevelAssetsTest PRIVATE levelkit_lib)
