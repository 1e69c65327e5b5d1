# The web build (configured through emcmake, preset "web"): the whole game as one wasm program
# with its page, manifest and service worker in build/web/dist/. Bullet, SDL2, SQLite, zlib,
# fmt, FreeType, HarfBuzz, FriBiDi and Dear ImGui come from Debian's source packages, built for
# wasm by scripts/web-deps into the user's cache folder; OpenAL (Web Audio) and WebGL 2 are emscripten's own; GLM, nlohmann-json
# and stb are header-only and taken from their Debian packages.
#
# The game is one library here rather than one per layer: the browser links a single program,
# and the layering is kept honest by the desktop build.

set(_lr_cache "$ENV{XDG_CACHE_HOME}")
if(NOT _lr_cache)
  set(_lr_cache "$ENV{HOME}/.cache")
endif()
set(LR_WEB_DEPS "${_lr_cache}/lanerush/web/current" CACHE PATH "Prefixes of the wasm libraries (scripts/web-deps)")
set(LR_WEB_MAX_PIXEL_RATIO 2 CACHE STRING "Largest canvas pixels per CSS pixel on the page")
# The game's own code is built for size: the brotli'd program is 66 KB smaller than at -O3, and
# Lighthouse's slow-4G phone draws the first frame earlier (9.09-9.14 s against 9.20-9.39 s,
# four runs each, alternated). Its boot's longest task is longer on the slowed CPU (about 720
# against 500-580 ms), which costs Lighthouse's Performance score a few points.
set(LR_WEB_OPT "-Os" CACHE STRING "Extra optimisation flag of the game's own code in the web build")

foreach(pkg bullet libsdl2 sqlite3 zlib fmtlib imgui freetype harfbuzz fribidi)
  if(NOT EXISTS "${LR_WEB_DEPS}/${pkg}/.complete")
    message(FATAL_ERROR "The wasm build of ${pkg} is missing from ${LR_WEB_DEPS}: run scripts/web-deps first")
  endif()
endforeach()

# Header-only libraries from the host's Debian packages, each through a folder of its own so
# that the host's C library headers never shadow emscripten's.
set(_lr_host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_lr_host_include}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_lr_host_include}/${dir}" SYMBOLIC)
endforeach()

set(_lr_web_flags -fwasm-exceptions)
# clang 14 warns at every coroutine that its experimental header goes away in LLVM 15; that
# header is the only one this toolchain has (platform/core/Coroutine.h).
set(_lr_web_warnings -Wno-deprecated-experimental-coroutine)
set(_lr_web_includes
  ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/cmake/web/include)
set(_lr_web_system_includes
  ${_lr_host_include}
  ${_lr_host_include}/stb
  ${LR_WEB_DEPS}/bullet/include/bullet
  ${LR_WEB_DEPS}/libsdl2/include/SDL2
  ${LR_WEB_DEPS}/sqlite3/include
  ${LR_WEB_DEPS}/zlib/include
  ${LR_WEB_DEPS}/fmtlib/include
  ${LR_WEB_DEPS}/imgui/include/imgui
  ${LR_WEB_DEPS}/freetype/include/freetype2
  ${LR_WEB_DEPS}/harfbuzz/include/harfbuzz
  ${LR_WEB_DEPS}/fribidi/include/fribidi)

file(GLOB_RECURSE _lr_web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
# The desktop's entry point and its runners (a blocking loop, offscreen capture through EGL)
# have web counterparts in src/app/web/.
list(FILTER _lr_web_sources EXCLUDE REGEX "/src/app/(main|HeadlessRunner|Screenshots|WindowRunner|WindowRunnerLoop)\\.cpp$")
list(FILTER _lr_web_sources EXCLUDE REGEX "/backends/sdl/OffscreenRenderer\\.cpp$")
# The leaderboard server is a program of its own (HTTP, PostgreSQL, OpenSSL): none of it runs in
# the page.
list(FILTER _lr_web_sources EXCLUDE REGEX "/src/server/")

add_executable(lanerush ${_lr_web_sources} ${CMAKE_SOURCE_DIR}/cmake/web/StbTrueType.c)
set_source_files_properties(${CMAKE_SOURCE_DIR}/cmake/web/StbTrueType.c PROPERTIES COMPILE_OPTIONS "-w")
set_target_properties(lanerush PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/dist")
target_include_directories(lanerush PRIVATE ${_lr_web_includes})
target_include_directories(lanerush SYSTEM PRIVATE ${_lr_web_system_includes})
target_compile_options(lanerush PRIVATE ${LR_WARNINGS} ${_lr_web_warnings} ${_lr_web_flags} ${LR_WEB_OPT})
target_compile_definitions(lanerush PRIVATE
  LR_HAVE_WINDOW=1
  LR_HAVE_OPENAL=1
  LR_VERSION="${PROJECT_VERSION}"
  LR_COMPANY_NAME="${LR_COMPANY_NAME}"
  LR_FONT_DIR="/fonts"
  LR_DATA_DIR="/data"
  LR_WEB_MAX_PIXEL_RATIO=${LR_WEB_MAX_PIXEL_RATIO})

# The fonts, cut at build time (cmake/Fonts.cmake), preloaded into /fonts. Only DejaVu Sans,
# which draws the Latin, Cyrillic and Greek languages, goes into the data file whole: an English
# first visit on a slow line should not wait for Arabic, Devanagari and CJK faces it never draws.
# The page starts with small cuts of those faces (the languages' names in the language list)
# and fetches the full cut from dist/fonts/ when its language is chosen (PrepareLanguage); the
# service worker keeps it for offline play.
include(${CMAKE_SOURCE_DIR}/cmake/Fonts.cmake)
set(_lr_boot_font_dir "${CMAKE_BINARY_DIR}/fonts-boot")
set(_lr_fonts "")
set(_lr_font_preloads "")
set(_lr_boot_specs "")
set(_lr_boot_fonts "")
set(_lr_fetched_fonts "")
foreach(spec font IN ZIP_LISTS LR_FONTS LR_FONT_FILES)
  get_filename_component(name "${font}" NAME)
  if(name MATCHES "^NotoSans")
    list(APPEND _lr_boot_specs "${spec}")
    list(APPEND _lr_boot_fonts "${_lr_boot_font_dir}/${name}")
    list(APPEND _lr_fetched_fonts "${font}")
    list(APPEND _lr_font_preloads "--preload-file=${_lr_boot_font_dir}/${name}@/fonts/${name}")
  else()
    list(APPEND _lr_font_preloads "--preload-file=${font}@/fonts/${name}")
  endif()
endforeach()
# The small cuts read only the language list's names: the rest of the sources in those scripts
# are the tests' samples and the line breaker's tables, which an English player never sees drawn.
add_custom_command(OUTPUT ${_lr_boot_fonts}
  COMMAND ${_lr_font_python} ${CMAKE_SOURCE_DIR}/cmake/web/SubsetFonts.py ${_lr_boot_font_dir}
    --text ${CMAKE_SOURCE_DIR}/src/platform/i18n --fonts ${_lr_boot_specs} --no-catalogues
  DEPENDS ${LR_FONT_SOURCE_FILES} ${LR_FONT_TEXT_FILES} ${CMAKE_SOURCE_DIR}/cmake/web/SubsetFonts.py
  COMMENT "Cutting the small faces the page starts with"
  VERBATIM)
add_custom_target(lanerush_boot_fonts DEPENDS ${_lr_boot_fonts})
set(_lr_fonts ${LR_FONT_FILES} ${_lr_boot_fonts})
target_link_libraries(lanerush PRIVATE
  ${LR_WEB_DEPS}/imgui/lib/libimgui.a
  ${LR_WEB_DEPS}/libsdl2/lib/libSDL2.a
  ${LR_WEB_DEPS}/bullet/lib/libBulletDynamics.a
  ${LR_WEB_DEPS}/bullet/lib/libBulletCollision.a
  ${LR_WEB_DEPS}/bullet/lib/libLinearMath.a
  ${LR_WEB_DEPS}/sqlite3/lib/libsqlite3.a
  ${LR_WEB_DEPS}/zlib/lib/libz.a
  ${LR_WEB_DEPS}/fmtlib/lib/libfmt.a
  ${LR_WEB_DEPS}/harfbuzz/lib/libharfbuzz.a
  ${LR_WEB_DEPS}/fribidi/lib/libfribidi.a
  ${LR_WEB_DEPS}/freetype/lib/libfreetype.a)
target_link_options(lanerush PRIVATE
  ${_lr_web_flags}
  -lopenal -lidbfs.js -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
  ${_lr_font_preloads}
  "--exclude-file=*.md")
set_property(TARGET lanerush APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data ${_lr_fonts})
add_dependencies(lanerush lanerush_fonts lanerush_boot_fonts)
# The full cuts of those faces, fetched when their language is chosen.
add_custom_command(TARGET lanerush POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_lr_fetched_fonts} ${CMAKE_BINARY_DIR}/dist/fonts/
  VERBATIM)

# The page around the program: copied next to it, with the service worker's list of files and
# cache name (the build's content hash) written in.
add_custom_command(TARGET lanerush POST_BUILD
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE=${CMAKE_SOURCE_DIR}/web
    -DDIST=${CMAKE_BINARY_DIR}/dist
    -P ${CMAKE_SOURCE_DIR}/cmake/web/Page.cmake
  VERBATIM)
