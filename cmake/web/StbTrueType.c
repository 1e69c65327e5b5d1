/* stb_truetype's code for Dear ImGui in the web build: Debian's ImGui takes the font rasteriser
   from the stb package, whose compiled library (libstb) has no wasm build. The game's own font
   code keeps a private copy (platform/ui/Font.cpp). */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
