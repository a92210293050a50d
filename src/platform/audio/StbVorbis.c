/* The one translation unit that compiles the stb_vorbis decoder; everything else includes it header-only. */
#include <stb_vorbis.h>
