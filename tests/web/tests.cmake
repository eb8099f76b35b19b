# The page's scripts run under node, with no browser and no web build: where node is installed
# (the web packages of tools/deps.sh) they are part of the native suite too.
find_program(HS_NODE node)
if(HS_NODE)
  add_test(NAME PageScripts
           COMMAND ${HS_NODE} --test AssetFetch.test.mjs OneTab.test.mjs ServiceWorker.test.mjs
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
endif()
