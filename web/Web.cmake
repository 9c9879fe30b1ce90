# The web build: the same engine, game and app sources compiled with emscripten to one
# WebAssembly program (zezod.js + zezod.wasm + zezod.data) for the page in web/.
# Configured by scripts/web-build:
#   emcmake cmake -S . -B build-web -DZEZOD_WEB_DEPS=<prefix printed by scripts/web-deps>
# What differs from the desktop lives in engine/platform/web (the main loop, the saved-progress
# folder, vibration, the page's insets) and in web/ (page, manifest, service worker, tests).

if(NOT ZEZOD_WEB_DEPS)
  message(FATAL_ERROR "The web build needs -DZEZOD_WEB_DEPS=<prefix>; scripts/web-build passes it.")
endif()
# Exceptions: "wasm" (-fwasm-exceptions: WebAssembly's own exception handling, in every browser
# since 2022: Chrome 95, Firefox 100, Safari 15.2; the page checks for it) or "js"
# (-fexceptions: emscripten's unwinding through JavaScript, which wraps every call that may
# throw). Measured: wasm 3.02 MB raw / 1.11 MB gzip against 3.47 / 1.18, the same frame time.
set(ZEZOD_WEB_EXCEPTIONS "wasm" CACHE STRING "wasm or js")
if(ZEZOD_WEB_EXCEPTIONS STREQUAL "wasm")
  set(ZZ_WEB_EH -fwasm-exceptions)
else()
  set(ZZ_WEB_EH -fexceptions)
endif()

set(ZZ_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
foreach(layer engine game app)
  file(MAKE_DIRECTORY "${ZZ_WEB_INCLUDE}/${layer}")
  if(NOT EXISTS "${ZZ_WEB_INCLUDE}/${layer}/${layer}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${layer}" "${ZZ_WEB_INCLUDE}/${layer}/${layer}" SYMBOLIC)
  endif()
endforeach()

add_compile_options(${ZZ_WEB_EH})
add_compile_definitions(ZEZOD_SOURCE_DIR="/" ZEZOD_WEB=1)
# The compat headers stand in for what the web's C++ library lacks (<coroutine>, float to_chars).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/engine/platform/web/compat")
include_directories(SYSTEM "${ZEZOD_WEB_DEPS}/include" "${ZEZOD_WEB_DEPS}/include/SDL2"
  "${ZEZOD_WEB_DEPS}/include/imgui" "${ZEZOD_WEB_DEPS}/include/stb")

file(GLOB_RECURSE ZZ_WEB_ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp engine/*.c)
add_library(zz_engine STATIC ${ZZ_WEB_ENGINE_SOURCES})
target_include_directories(zz_engine PUBLIC "${ZZ_WEB_INCLUDE}/engine")

file(GLOB_RECURSE ZZ_WEB_GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
add_library(zz_game STATIC ${ZZ_WEB_GAME_SOURCES})
target_include_directories(zz_game PUBLIC "${ZZ_WEB_INCLUDE}/game")
target_link_libraries(zz_game PUBLIC zz_engine)

file(GLOB_RECURSE ZZ_WEB_APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER ZZ_WEB_APP_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(zz_app STATIC ${ZZ_WEB_APP_SOURCES})
target_include_directories(zz_app PUBLIC "${ZZ_WEB_INCLUDE}/app")
target_link_libraries(zz_app PUBLIC zz_game)

# Code that runs once, as the game starts (the command line, the scene's build, the tuning), is
# compiled for size: the browser compiles each function as it is first called, so before the
# first frame its bytes cost more than its speed saves.
file(GLOB ZZ_WEB_ONCE_SOURCES CONFIGURE_DEPENDS app/*.cpp game/scene/*.cpp)
list(APPEND ZZ_WEB_ONCE_SOURCES app/web/main.cpp)
set_source_files_properties(${ZZ_WEB_ONCE_SOURCES} PROPERTIES COMPILE_OPTIONS -Os)
add_executable(zezod app/web/main.cpp)
set_target_properties(zezod PROPERTIES OUTPUT_NAME zezod SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/site")
target_link_libraries(zezod PRIVATE zz_app
  "${ZEZOD_WEB_DEPS}/lib/libSDL2.a" "${ZEZOD_WEB_DEPS}/lib/libimgui.a" "${ZEZOD_WEB_DEPS}/lib/libsqlite3.a")
# What the bundle preloads, made at build time: the content without what only the level tools
# read and with its JSON minified (web/stage-content.mjs), and the two fonts cut down to the
# characters the UI draws (ImGui's default range U+0020-U+00FF: the same glyphs and metrics in
# a twentieth of the size).
find_program(ZZ_NODE node REQUIRED)
find_program(ZZ_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE ZZ_WEB_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set(ZZ_WEB_CONTENT "${CMAKE_BINARY_DIR}/bundle/content")
set(ZZ_WEB_CONTENT_STAMP "${CMAKE_BINARY_DIR}/bundle/content.stamp")
add_custom_command(OUTPUT "${ZZ_WEB_CONTENT_STAMP}"
  COMMAND "${ZZ_NODE}" "${CMAKE_SOURCE_DIR}/web/stage-content.mjs" "${CMAKE_SOURCE_DIR}/content" "${ZZ_WEB_CONTENT}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${ZZ_WEB_CONTENT_STAMP}"
  DEPENDS ${ZZ_WEB_CONTENT_FILES} "${CMAKE_SOURCE_DIR}/web/stage-content.mjs"
  COMMENT "Staging the content for the web bundle" VERBATIM)
set(ZZ_WEB_FONT_FILES "")
foreach(weight Medium Bold)
  set(font "${CMAKE_BINARY_DIR}/bundle/fonts/Roboto-${weight}.ttf")
  add_custom_command(OUTPUT "${font}"
    COMMAND "${ZZ_PYFTSUBSET}" "${ZEZOD_WEB_DEPS}/fonts/Roboto-${weight}.ttf" --unicodes=U+0020-00FF
      --layout-features= --no-hinting "--output-file=${font}"
    DEPENDS "${ZEZOD_WEB_DEPS}/fonts/Roboto-${weight}.ttf"
    COMMENT "Roboto ${weight} for the web bundle" VERBATIM)
  list(APPEND ZZ_WEB_FONT_FILES "${font}")
endforeach()
# The packages the page downloads and writes into the program's file system (web/pack.mjs):
# zezod.data holds what the first frame needs; the sounds (zezod-sounds.data) and the level
# map's pictures (zezod-pictures.data), together more than half of the bytes, come after the
# first frame (engine/core/LateContent.h).
file(GLOB ZZ_WEB_FIXTURE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fixtures/levels/*")
set(ZZ_WEB_SITE "${CMAKE_BINARY_DIR}/site")
# The font sits where the UI looks for Roboto on a Debian desktop.
set(ZZ_WEB_FONTS "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF")
set(ZZ_WEB_PACKAGES zezod.data zezod-sounds.data zezod-pictures.data)
list(TRANSFORM ZZ_WEB_PACKAGES PREPEND "${ZZ_WEB_SITE}/")
add_custom_command(OUTPUT ${ZZ_WEB_PACKAGES} "${ZZ_WEB_SITE}/packages.json"
  COMMAND "${ZZ_NODE}" "${CMAKE_SOURCE_DIR}/web/pack.mjs" "${ZZ_WEB_SITE}"
    --package zezod.data "${ZZ_WEB_CONTENT}@/content"
      # A few kilobytes of tiny levels for the browser tests (?fixture=NAME).
      "${CMAKE_SOURCE_DIR}/tests/fixtures/levels@/fixtures/levels"
      "${CMAKE_BINARY_DIR}/bundle/fonts@${ZZ_WEB_FONTS}"
    --package zezod-sounds.data --late "${ZZ_WEB_CONTENT}/sounds@/content/sounds"
    --package zezod-pictures.data --late "${ZZ_WEB_CONTENT}/thumbnails@/content/thumbnails"
  DEPENDS "${ZZ_WEB_CONTENT_STAMP}" ${ZZ_WEB_FONT_FILES} ${ZZ_WEB_FIXTURE_FILES} "${CMAKE_SOURCE_DIR}/web/pack.mjs"
  COMMENT "Packing the content for the web bundle" VERBATIM)
add_custom_target(zz_web_bundle_files ALL DEPENDS ${ZZ_WEB_PACKAGES} "${ZZ_WEB_SITE}/packages.json")

target_link_options(zezod PRIVATE ${ZZ_WEB_EH}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The renderer needs no WebGL extension: emscripten would turn every one on as it takes the
  # context over, a few tens of milliseconds before the first frame on a software WebGL.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -lidbfs.js -lopenal -lGL
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/WebLibrary.js")
set_property(TARGET zezod APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/engine/platform/web/WebLibrary.js")
