// Reads ZrbSprite records: sprites with their animations and collision shapes. Keeps no state; every read returns a new
// model.
#pragma once

#include "kestrum/io/AbstractReader.h"
#include "kestrum/models/actor/Animation.h"

#include <map>

namespace kestrum {

class Sprite;
class ZrbAnimation;

class SpriteReader : public AbstractReader {
public:
    bool accepts(std::string_view type) const override { return type == "ZrbSprite"; }
    ResourcePtr read(ZrbObject& record) const override;
    /// A new animation of `sprite` from its record; null, traced, when its frame count does not fit its grid of
    /// frames (or exceeds 65535).
    static std::shared_ptr<Animation> readAnimation(ZrbAnimation& record, Sprite& sprite);
    /// Shape ID to fixture definition, shapes centred on a W x H frame (pixels).
    static std::map<int32_t, FixtureTemplate> readShapes(ZrbAnimation& record, int W, int H);
    /// Shape ID to box mask, for every 4-point polygon shape.
    static std::map<int32_t, Hitbox> readSimpleShapes(ZrbAnimation& record);
};

} // namespace kestrum
