# The desktop host test runs the game executable in a window on a virtual X server and compares
# its capture with a headless screenshot of the generated splash.
add_dependencies(DesktopHostTest game assets)
