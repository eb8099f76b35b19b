# The widgets are built in-process from the generated assets.
add_dependencies(NoticeTest assets)
