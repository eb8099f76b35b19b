# ExtrasImplAndroidTest runs the JNI bridge against a real JVM and stand-in host activities.
set(hs_jni_java_dir ${CMAKE_CURRENT_LIST_DIR}/java)
set(hs_jni_class_dir ${CMAKE_CURRENT_BINARY_DIR}/platform/classes)
set(hs_jni_java_files
  org/hiddenspots/game/AppActivity.java
  org/hiddenspots/test/CallLog.java
  org/hiddenspots/test/NativeLoop.java
  org/hiddenspots/test/NoAdActivity.java
  org/hiddenspots/test/ThrowingActivity.java)
set(hs_jni_java_sources ${hs_jni_java_files})
list(TRANSFORM hs_jni_java_sources PREPEND ${hs_jni_java_dir}/)
set(hs_jni_classes ${hs_jni_java_files})
list(TRANSFORM hs_jni_classes REPLACE "\\.java$" ".class")
list(TRANSFORM hs_jni_classes PREPEND ${hs_jni_class_dir}/)

add_custom_command(
  OUTPUT ${hs_jni_classes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${hs_jni_class_dir}
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -Xlint:all -Werror -d ${hs_jni_class_dir}
          ${hs_jni_java_sources}
  DEPENDS ${hs_jni_java_sources}
  COMMENT "Compiling the stand-in host activities"
  VERBATIM)
add_custom_target(ExtrasImplAndroidTestClasses DEPENDS ${hs_jni_classes})
add_dependencies(ExtrasImplAndroidTest ExtrasImplAndroidTestClasses)
target_link_libraries(ExtrasImplAndroidTest PRIVATE ${JNI_LIBRARIES})
# The desktop's services open the privacy policy's copy among the generated assets.
add_dependencies(ExtrasImplDesktopTest assets)
