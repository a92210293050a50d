/* The allocation functions the Ogg Vorbis decoder is compiled against (StbVorbis.c): they serve the VorbisArena
 * of the decoder being called, see VorbisArena.h. Plain C, for the decoder's translation unit. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* kestrum_vorbis_malloc(size_t size);
void* kestrum_vorbis_realloc(void* block, size_t size);
void kestrum_vorbis_free(void* block);

#ifdef __cplusplus
}
#endif
