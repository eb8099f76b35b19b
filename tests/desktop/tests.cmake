# The desktop host test runs the game executable in a window on a virtual X server and compares
# its capture with a headless screenshot of the generated splash.
add_dependencies(DesktopHostTest game assets)
# The services test clicks the main menu's buttons in the game's window.
add_dependencies(DesktopHostServicesTest game assets)
