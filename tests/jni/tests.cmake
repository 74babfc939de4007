# The shipped JNI library and the Java host test.
if(NOT TARGET brevon_jni)
  return()
endif()

# The shipped library exports the host bridge and nothing else.
add_test(NAME jni_shipped_exports
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:brevon_jni> -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)
set_tests_properties(jni_shipped_exports PROPERTIES LABELS scripted)

# The test library: the bridge's own objects (the same as the shipped library's) plus the
# natives of the test's NativeGame class and the headless frame runner.
file(GLOB JNI_TEST_NATIVE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/native/*.cpp)
add_library(brevon_jni_test SHARED ${JNI_TEST_NATIVE_SOURCES})
target_include_directories(brevon_jni_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
brevon_jni_library(brevon_jni_test ${CMAKE_CURRENT_LIST_DIR}/native/exports.map)

# The Java host test: a real JVM loads the test library, starts the game headless and drives the
# calls between host and game. Run twice: with the full host, and with a host whose TestJni has
# no "firstEntry" (a second TestJni cannot share a JVM with the first, so it gets its own run).

if(EXISTS /usr/lib/jvm/java-17-openjdk-amd64/bin/javac)
  set(Java_ROOT /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(Java 17 COMPONENTS Development Runtime)
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(WARNING "no JDK found: the Java host test is not built")
  return()
endif()

set(JNI_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(JNI_CLASSES ${CMAKE_BINARY_DIR}/jni-classes)
file(GLOB JNI_HOST_SOURCES CONFIGURE_DEPENDS ${JNI_TEST_DIR}/com/vlek/tarpo/*.java)
file(GLOB JNI_NOFIRST_SOURCES CONFIGURE_DEPENDS ${JNI_TEST_DIR}/nofirstentry/com/vlek/tarpo/*.java)
file(GLOB JNI_LAUNCHER_SOURCES CONFIGURE_DEPENDS ${JNI_TEST_DIR}/launcher/brevon/test/*.java)

# Compiles one set of Java sources into its own class folder, stamped for make.
function(brevon_javac set sources comment)
  add_custom_command(
    OUTPUT ${JNI_CLASSES}/${set}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${JNI_CLASSES}/${set}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -encoding UTF-8 -d ${JNI_CLASSES}/${set} ${${sources}}
    COMMAND ${CMAKE_COMMAND} -E touch ${JNI_CLASSES}/${set}.stamp
    DEPENDS ${${sources}}
    COMMENT "${comment}")
endfunction()
brevon_javac(full JNI_HOST_SOURCES "Compiling the Java host test")
brevon_javac(nofirstentry JNI_NOFIRST_SOURCES "Compiling the Java host without firstEntry")
brevon_javac(launcher JNI_LAUNCHER_SOURCES "Compiling the Java host launcher")
add_custom_target(jni_java_classes ALL
  DEPENDS ${JNI_CLASSES}/full.stamp ${JNI_CLASSES}/nofirstentry.stamp ${JNI_CLASSES}/launcher.stamp)
add_dependencies(jni_java_classes brevon_jni_test)

set(JNI_TEST_ENV "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy")
if(BREVON_SANITIZE)
  # The JVM is not built with ASan: its runtime must come first, and the JVM's own SIGSEGV use
  # (safepoints, null checks) must stay the JVM's.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE JNI_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND JNI_TEST_ENV "LD_PRELOAD=${JNI_ASAN_RUNTIME}"
       "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:use_sigaltstack=0")
endif()

# -Xcheck:jni makes the JVM check every JNI call; any complaint fails the test.
set(JNI_JAVA_FLAGS -Xcheck:jni -Djava.awt.headless=true)
# The host's classes live in a class loader of their own (HostLauncher), as an app's do.
add_test(NAME jni_host_full
  COMMAND ${Java_JAVA_EXECUTABLE} ${JNI_JAVA_FLAGS} -cp ${JNI_CLASSES}/launcher
          -Dbrevon.host.classpath=${JNI_CLASSES}/full brevon.test.HostLauncher
          $<TARGET_FILE:brevon_jni_test> ${CMAKE_BINARY_DIR}/res ${CMAKE_BINARY_DIR}/jni-profiles full)
# The TestJni without firstEntry comes ahead of the full one.
add_test(NAME jni_host_nofirstentry
  COMMAND ${Java_JAVA_EXECUTABLE} ${JNI_JAVA_FLAGS} -cp ${JNI_CLASSES}/launcher
          -Dbrevon.host.classpath=${JNI_CLASSES}/nofirstentry:${JNI_CLASSES}/full brevon.test.HostLauncher
          $<TARGET_FILE:brevon_jni_test> ${CMAKE_BINARY_DIR}/res ${CMAKE_BINARY_DIR}/jni-profiles nofirstentry)
set_tests_properties(jni_host_full jni_host_nofirstentry PROPERTIES
  ENVIRONMENT "${JNI_TEST_ENV}"
  PASS_REGULAR_EXPRESSION "jni host test \\([a-z]+\\): [0-9]+ passed, 0 failed"
  FAIL_REGULAR_EXPRESSION "FAIL |WARNING in native method|ERROR: AddressSanitizer|runtime error:"
  TIMEOUT 300 LABELS scripted)
