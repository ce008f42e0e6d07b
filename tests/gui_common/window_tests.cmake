# Shared by the window's test areas: QtTest programs run offscreen from a folder of their own
# that holds what shelfdesk finds beside itself.
set(WINDOW_TEST_DIR ${CMAKE_BINARY_DIR}/test-bin/shelfdesk)
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
include_guard(GLOBAL)

# bookferry is a link: it finds its plug-in and 7z beside its real file in the program folder.
add_custom_target(window_test_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOW_TEST_DIR}
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:bookferry> ${WINDOW_TEST_DIR}/bookferry
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:foliomake> ${WINDOW_TEST_DIR}/foliomake
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${PROGRAM_DIR}/myimage ${WINDOW_TEST_DIR}/myimage
  DEPENDS bookferry quaylink seven_zip_link foliomake shelfdesk_pictures)

# GCC 12's LeakSanitizer misreads the thread-local storage of a library loaded at run time and
# crashes at the test's exit ("Tracer caught signal 11"). libjpeg, which Qt's JPEG plugin loads for
# the conversion page's scroll track, has such storage; linked into the test program it is loaded at
# start and its storage is static.
if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
  find_library(JPEG_RUNTIME NAMES libjpeg.so.62 jpeg REQUIRED)
endif()

# What every window test may use: caught desktop openings, dropped files.
add_library(window_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/window_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test_support.h ${CMAKE_CURRENT_LIST_DIR}/shown_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shown_texts.h)
target_include_directories(window_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(window_test_support PUBLIC Qt6::Widgets)
set_target_properties(window_test_support PROPERTIES AUTOMOC ON)

# A QtTest program of the window, registered with ctest as shelfdesk.<name>.
function(add_window_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE shelfdesk_core window_test_support Qt6::Test)
  if(JPEG_RUNTIME)
    target_link_libraries(${name} PRIVATE "-Wl,--push-state,--no-as-needed" ${JPEG_RUNTIME} "-Wl,--pop-state")
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${WINDOW_TEST_DIR})
  add_dependencies(${name} window_test_folder)
  add_test(NAME shelfdesk.${name} COMMAND ${name})
  set_tests_properties(shelfdesk.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# Runs a window test once more on a desktop of each sans-serif font a Debian desktop may give for
# "Arial" and for its default font: Liberation Sans (fonts-liberation), DejaVu Sans
# (fonts-dejavu-core) and URW's Nimbus Sans (fonts-urw-base35, which ImageMagick, Ghostscript,
# LibreOffice and CUPS bring in). Each desktop leaves the other two out; fontconfig reads its
# settings from XDG_CONFIG_HOME. The test measures in whatever font it is given.
function(add_font_desktop_runs name)
  set(fonts "Liberation Sans" "DejaVu Sans" "Nimbus Sans")
  foreach(DESKTOP_FONT IN LISTS fonts)
    set(LEFT_OUT_PATTERNS "")
    foreach(other IN LISTS fonts)
      if(NOT other STREQUAL DESKTOP_FONT)
        string(APPEND LEFT_OUT_PATTERNS
          "      <pattern><patelt name=\"family\"><string>${other}</string></patelt></pattern>\n")
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "${DESKTOP_FONT}" desktop)
    string(TOLOWER ${desktop} desktop)
    set(config ${CMAKE_BINARY_DIR}/font-desktops/${desktop})
    configure_file(${PROJECT_SOURCE_DIR}/tests/gui_common/font_desktop.conf.in ${config}/fontconfig/fonts.conf @ONLY)
    add_test(NAME shelfdesk.${name}.${desktop} COMMAND ${name})
    set_tests_properties(shelfdesk.${name}.${desktop} PROPERTIES TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${config}")
  endforeach()
endfunction()
