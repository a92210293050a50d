/*
 * Serves the decoder's allocations from the arena that the innermost open Scope put in current_, a
 * separate pointer for each thread. Each block carries a header in front of its memory that links
 * it into its owner's ring and records its size, so it can be released without knowing the current
 * scope.
 */
#include "platform/audio/VorbisArena.h"

#include "platform/audio/StbVorbisMemory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrum::audio {

thread_local VorbisArena* VorbisArena::current_ = nullptr;

VorbisArena::VorbisArena(size_t limit) : limit_(limit) {}

VorbisArena::~VorbisArena()
{
    while (blocks_.next != &blocks_) {
        Block* block = blocks_.next;
        unlink(block);
        std::free(block);
    }
}

// Keeping the previous arena lets scopes nest, provided they close in reverse order.
VorbisArena::Scope::Scope(VorbisArena& arena) : previous_(current_)
{
    current_ = &arena;
}

VorbisArena::Scope::~Scope()
{
    current_ = previous_;
}

VorbisArena::Block* VorbisArena::blockOf(void* memory)
{
    // Valid only for pointers that allocate() returned; the header's alignment keeps the memory
    // behind it aligned for any standard type.
    return static_cast<Block*>(memory) - 1;
}

void VorbisArena::link(Block* block)
{
    block->owner = this;
    block->previous = &blocks_;
    block->next = blocks_.next;
    blocks_.next->previous = block;
    blocks_.next = block;
    bytes_ += block->size;
}

void VorbisArena::unlink(Block* block)
{
    // The sentinel closes the ring, so the first and last blocks need no special case.
    block->previous->next = block->next;
    block->next->previous = block->previous;
    bytes_ -= block->size;
}

void* VorbisArena::allocate(size_t size)
{
    VorbisArena* arena = current_;
    // The subtraction cannot wrap, as bytes_ stays within limit_: with 70 of 100 bytes held, 30
    // pass and 31 are refused. Headers are not counted.
    if (size > std::numeric_limits<size_t>::max() - sizeof(Block) || (arena && size > arena->limit_ - arena->bytes_)) {
        return nullptr;
    }
    // Zeroed: the decoder frees the entries of a comment table it filled only in part, and an entry never
    // written must read as no block at all.
    auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block) + size));
    if (!block) {
        return nullptr;
    }
    block->size = size;
    block->owner = nullptr;
    if (arena) {
        arena->link(block);
    }
    return block + 1;
}

void* VorbisArena::reallocate(void* memory, size_t size)
{
    if (!memory) {
        return allocate(size);
    }
    Block* old = blockOf(memory);
    // Old and new block count against the limit together until the copy is done; on failure the
    // old one stays valid, as with realloc.
    void* fresh = allocate(size);
    if (fresh) {
        std::memcpy(fresh, memory, old->size < size ? old->size : size);
        release(memory);
    }
    return fresh;
}

void VorbisArena::release(void* memory)
{
    if (!memory) {
        return;
    }
    Block* block = blockOf(memory);
    if (block->owner) {
        block->owner->unlink(block);
    }
    std::free(block);
}

} // namespace kestrum::audio

extern "C" void* kestrum_vorbis_malloc(size_t size)
{
    return kestrum::audio::VorbisArena::allocate(size);
}

extern "C" void* kestrum_vorbis_realloc(void* block, size_t size)
{
    return kestrum::audio::VorbisArena::reallocate(block, size);
}

extern "C" void kestrum_vorbis_free(void* block)
{
    kestrum::audio::VorbisArena::release(block);
}
