# Frames that do not match their reference are written here for a look.
set(hs_render_actual_dir ${CMAKE_CURRENT_BINARY_DIR}/render-actual)
