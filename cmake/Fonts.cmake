# The game's fonts, cut at build time to the glyphs its sources, data and catalogues can draw
# (cmake/web/SubsetFonts.py) into build/<preset>/fonts, which the desktop and the web build
# both read (LR_FONT_DIR). The text tests (tests/platform, tests/warm) are read too, for their
# known cases. Whole Noto CJK collections are 20 MB each; the cut faces are what a player
# downloads on the web. Each entry is SOURCE[#FACE][@LANGS]=NAME; the order is the fallback
# order of src/platform/ui/Font.cpp, which names the same files.
set(_lr_noto /usr/share/fonts/truetype/noto)
set(_lr_cjk /usr/share/fonts/opentype/noto)
set(LR_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf=DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf=DejaVuSans-Bold.ttf
  ${_lr_noto}/NotoSansArabic-Regular.ttf=NotoSansArabic-Regular.ttf
  ${_lr_noto}/NotoSansArabic-Bold.ttf=NotoSansArabic-Bold.ttf
  ${_lr_noto}/NotoSansDevanagari-Regular.ttf=NotoSansDevanagari-Regular.ttf
  ${_lr_noto}/NotoSansDevanagari-Bold.ttf=NotoSansDevanagari-Bold.ttf
  ${_lr_cjk}/NotoSansCJK-Regular.ttc\#0@ja=NotoSansCJKjp-Regular.otf
  ${_lr_cjk}/NotoSansCJK-Bold.ttc\#0@ja=NotoSansCJKjp-Bold.otf
  ${_lr_cjk}/NotoSansCJK-Regular.ttc\#1@ko=NotoSansCJKkr-Regular.otf
  ${_lr_cjk}/NotoSansCJK-Bold.ttc\#1@ko=NotoSansCJKkr-Bold.otf
  ${_lr_cjk}/NotoSansCJK-Regular.ttc\#2@zh=NotoSansCJKsc-Regular.otf
  ${_lr_cjk}/NotoSansCJK-Bold.ttc\#2@zh=NotoSansCJKsc-Bold.otf)

set(_lr_font_python "")
foreach(candidate /usr/bin/python3 python3)
  execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE _lr_no_fonttools
    OUTPUT_QUIET ERROR_QUIET)
  if(_lr_no_fonttools EQUAL 0)
    set(_lr_font_python ${candidate})
    break()
  endif()
endforeach()
if(NOT _lr_font_python)
  message(FATAL_ERROR "Python's fontTools is missing (Debian's python3-fonttools): run scripts/setup")
endif()

set(LR_FONT_OUTPUT_DIR "${CMAKE_BINARY_DIR}/fonts")
set(LR_FONT_FILES "")
set(_lr_font_sources "")
foreach(font ${LR_FONTS})
  string(REGEX REPLACE "^.*=" "" name "${font}")
  string(REGEX REPLACE "[#@=].*$" "" source "${font}")
  list(APPEND LR_FONT_FILES "${LR_FONT_OUTPUT_DIR}/${name}")
  list(APPEND _lr_font_sources "${source}")
endforeach()
list(REMOVE_DUPLICATES _lr_font_sources)
set(LR_FONT_SOURCE_FILES ${_lr_font_sources})
set(LR_FONT_TEXT_ROOTS ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/tests/platform
  ${CMAKE_SOURCE_DIR}/tests/warm)
file(GLOB_RECURSE _lr_text_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
  ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/tests/platform/*.cpp ${CMAKE_SOURCE_DIR}/tests/warm/*.cpp)
set(LR_FONT_TEXT_FILES ${_lr_text_files})
add_custom_command(OUTPUT ${LR_FONT_FILES}
  COMMAND ${_lr_font_python} ${CMAKE_SOURCE_DIR}/cmake/web/SubsetFonts.py ${LR_FONT_OUTPUT_DIR}
    --text ${LR_FONT_TEXT_ROOTS} --fonts ${LR_FONTS}
  DEPENDS ${_lr_font_sources} ${_lr_text_files} ${CMAKE_SOURCE_DIR}/cmake/web/SubsetFonts.py
  COMMENT "Cutting the fonts to the game's glyphs"
  VERBATIM)
add_custom_target(lanerush_fonts DEPENDS ${LR_FONT_FILES})
