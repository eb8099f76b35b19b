# Frames that do not match their reference are written here for a look.
target_compile_definitions(RenderReferenceTest PRIVATE
  HS_RENDER_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}/render-actual")
