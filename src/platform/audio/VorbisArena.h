// VorbisArena: the memory of one Ogg Vorbis stream's decoder. While a Scope is open, every allocation the decoder
// makes on this thread comes from this arena, zeroed, and is remembered; what the decoder has not freed when the
// arena goes (tables of a stream refused half-way through its set-up) is freed then, and the arena refuses to
// hold more than its limit, which the decoder reports as out of memory.
// Lifetime: owned by its VorbisDecoder, which closes its decoder handle before the arena goes.
#pragma once

#include <cstddef>

namespace kestrum::audio {

class VorbisArena {
public:
    /// An empty arena that holds at most `limit` bytes at once.
    explicit VorbisArena(size_t limit);
    /// Frees every block still held.
    ~VorbisArena();
    VorbisArena(const VorbisArena&) = delete;
    VorbisArena& operator=(const VorbisArena&) = delete;

    /// Routes the decoder's allocations on this thread to `arena` for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(VorbisArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        VorbisArena* previous_;
    };

    /// Bytes held now.
    size_t bytes() const { return bytes_; }

    /// The allocation functions behind the decoder's malloc, realloc and free. Outside any scope they serve the
    /// process at large, without a limit; a block is always freed by the arena that gave it.
    static void* allocate(size_t size);
    static void* reallocate(void* block, size_t size);
    static void release(void* block);

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
        size_t size;
        VorbisArena* owner;
    };
    static Block* blockOf(void* memory);
    void link(Block* block);
    void unlink(Block* block);

    Block blocks_{&blocks_, &blocks_, 0, this}; ///< The ring of held blocks, this one its sentinel.
    size_t bytes_ = 0;
    size_t limit_;
    static thread_local VorbisArena* current_;
};

} // namespace kestrum::audio
