// Record view of ZrbGame records: the root record of the game file: shapes, atlases, autotile formats, groups, group
// pairs, attributes. Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/game/ZrbAtlas.h"
#include "kestrum/io/zrb/game/ZrbCollisionGroup.h"
#include "kestrum/io/zrb/game/ZrbCollisionPair.h"
#include "kestrum/io/zrb/game/ZrbCollisionShape.h"
#include "kestrum/io/zrb/game/autotile/ZrbAutotileFormat.h"
#include "kestrum/io/zrb/snippet/ZrbMapElement.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbGame : public ZrbRecordView<schema::zrbGame> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbGame(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    /// The `shapes` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbCollisionShape>& getShapes() { return list<"shapes">(_shapes); }
    /// Allocates a `shapes` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbCollisionShape>& createShapes(int32_t count) { return create<"shapes">(_shapes, count); }
    /// The `atlases` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAtlas>& getAtlases() { return list<"atlases">(_atlases); }
    /// Allocates a `atlases` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAtlas>& createAtlases(int32_t count) { return create<"atlases">(_atlases, count); }
    /// The `autotileFormats` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbAutotileFormat>& getAutotileFormats() { return list<"autotileFormats">(_autotileFormats); }
    /// Allocates a `autotileFormats` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbAutotileFormat>& createAutotileFormats(int32_t count)
    {
        return create<"autotileFormats">(_autotileFormats, count);
    }
    /// The `groups` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbCollisionGroup>& getGroups() { return list<"groups">(_groups); }
    /// Allocates a `groups` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbCollisionGroup>& createGroups(int32_t count) { return create<"groups">(_groups, count); }
    /// The `cgroups` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbCollisionPair>& getCgroups() { return list<"cgroups">(_cgroups); }
    /// Allocates a `cgroups` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbCollisionPair>& createCgroups(int32_t count) { return create<"cgroups">(_cgroups, count); }
    /// The `gameAttributes` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbMapElement>& getGameAttributes() { return list<"gameAttributes">(_gameAttributes); }
    /// Allocates a `gameAttributes` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbMapElement>& createGameAttributes(int32_t count)
    {
        return create<"gameAttributes">(_gameAttributes, count);
    }

    /// A new, unpointed cursor over a list of ZrbGame records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbGame>> new_ZrbGame_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbGame>>(io);
    }

private:
    ZrbRecordList<ZrbCollisionShape> _shapes{data_};
    ZrbRecordList<ZrbAtlas> _atlases{data_};
    ZrbRecordList<ZrbAutotileFormat> _autotileFormats{data_};
    ZrbRecordList<ZrbCollisionGroup> _groups{data_};
    ZrbRecordList<ZrbCollisionPair> _cgroups{data_};
    ZrbRecordList<ZrbMapElement> _gameAttributes{data_};
};

} // namespace kestrum
