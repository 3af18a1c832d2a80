# The web build (Emscripten): the same sources as the desktop, with the files of the platform
# layer that meet the browser (web_*.cpp) in place of their desktop twins, and the libraries
# built from Debian's sources by scripts/web-deps.sh. Configured by `make web`.
set(PV_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Libraries built for the web")
set(PV_WEB_FONT "${PROJECT_SOURCE_DIR}/build-web/fonts/interface.otf" CACHE FILEPATH "The page's interface font")
set(PV_WEB_SYSINC "${PROJECT_SOURCE_DIR}/build-web/sysinc" CACHE PATH "Header-only libraries of the desktop")

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS src/platform/*.cpp src/match/*.cpp src/scoring/*.cpp
  src/ui/*.cpp src/records/*.cpp src/ballselect/*.cpp src/audio/*.cpp src/render/*.cpp src/services/*.cpp
  src/startup/*.cpp src/harness/*.cpp)
# Desktop twins of the web files, and the JNI host.
list(FILTER web_sources EXCLUDE REGEX "/(jni_[^/]*|main|sanitizer_options)\\.cpp$")
file(GLOB web_twins CONFIGURE_DEPENDS src/platform/*/web_*.cpp)
foreach(twin ${web_twins})
  get_filename_component(dir ${twin} DIRECTORY)
  get_filename_component(name ${twin} NAME)
  string(REGEX REPLACE "^web_" "" desktop ${name})
  list(REMOVE_ITEM web_sources ${dir}/${desktop})
endforeach()

add_executable(pinvale3d src/startup/main.cpp ${web_sources})
set_target_properties(pinvale3d PROPERTIES SUFFIX ".html")
target_include_directories(pinvale3d PRIVATE src ${CMAKE_BINARY_DIR}/generated web/include
  ${PV_WEB_DEPS}/include ${PV_WEB_DEPS}/include/SDL2 ${PV_WEB_DEPS}/include/freetype2
  ${PV_WEB_DEPS}/include/harfbuzz ${PV_WEB_DEPS}/include/bullet ${PV_WEB_SYSINC})
target_compile_options(pinvale3d PRIVATE -Oz -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_directories(pinvale3d PRIVATE ${PV_WEB_DEPS}/lib)
target_link_libraries(pinvale3d PRIVATE SDL2_image SDL2 png16 jpeg z BulletDynamics BulletCollision LinearMath
  freetype harfbuzz vorbis ogg sqlite3 unibreak tinygltf openal idbfs.js)
target_link_options(pinvale3d PRIVATE -Oz -fexceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web -sFETCH=1 -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,UTF8ToString,ccall
  -sEXPORTED_FUNCTIONS=_main,_pinvale_state,_pinvale_back,_pinvale_frames,_pinvale_persist_again,_pinvale_node_centre,_pinvale_path_buffer,_pinvale_ball_log_rows
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${PV_WEB_FONT}@/fonts/interface.otf"
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/index.html")
set_property(TARGET pinvale3d APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
