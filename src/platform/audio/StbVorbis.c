/* The one translation unit that compiles the stb_vorbis decoder; everything else includes it header-only.
 * Its allocations go to the arena of the decoder being called (StbVorbisMemory.h): the decoder leaves some
 * tables unfreed when it refuses a damaged stream half-way through its set-up, and the arena frees them with
 * the stream. The names are replaced after the C library's own header is read, so only the decoder's calls
 * change. */
#include <stdlib.h>

#include "platform/audio/StbVorbisMemory.h"

#define malloc(size) kestrum_vorbis_malloc(size)
#define realloc(block, size) kestrum_vorbis_realloc(block, size)
#define free(block) kestrum_vorbis_free(block)
#include <stb_vorbis.h>
