// GL names (textures or framebuffers) let go of for reuse, each with the context generation it belongs to; a name
// of an older context is never handed out. When full, the oldest name is deleted to make room.
// Lifetime: each user makes its pool once, with new, and never destroys it: textures and targets that outlive the
// other statics at exit still give their names back.
#pragma once

#include "platform/gl/GlContext.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrum::gl {

class GlNamePool {
public:
    using Deleter = void (*)(unsigned name);

    GlNamePool(size_t capacity, Deleter deleteName) : capacity_(capacity), delete_(deleteName) {}

    /// A kept name of the current context, or 0.
    unsigned take()
    {
        while (!kept_.empty()) {
            const Kept k = kept_.back();
            kept_.pop_back();
            if (k.generation == GlContext::generation()) {
                return k.name;
            }
        }
        return 0;
    }

    /// Keeps `name`, made in context `generation`, for the next `take`.
    void give(unsigned name, unsigned generation)
    {
        std::erase_if(kept_, [](const Kept& k) { return k.generation != GlContext::generation(); });
        if (kept_.size() == capacity_) {
            delete_(kept_.front().name);
            kept_.erase(kept_.begin());
        }
        kept_.push_back({name, generation});
    }

private:
    struct Kept {
        unsigned name;
        unsigned generation;
    };
    size_t capacity_;
    Deleter delete_;
    std::vector<Kept> kept_;
};

} // namespace kestrum::gl
