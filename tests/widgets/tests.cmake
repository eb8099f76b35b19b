# The widgets are built in-process from the generated assets.
foreach(hs_widget_test NoticeTest StageDownloadTest)
  add_dependencies(${hs_widget_test} assets)
endforeach()
