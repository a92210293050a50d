// Record view of ZrbCorners records: one corner pattern of an autotile format: the block of each quarter tile.
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCorners : public ZrbRecordView<schema::zrbCorners> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCorners(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order; getters read the store at call time.
    /// The inline `topLeft` record: the member view, re-pointed at it.
    ZrbPoint& getTopLeft() { return inlineRecord<"topLeft">(_topLeft); }
    /// The inline `topRight` record: the member view, re-pointed at it.
    ZrbPoint& getTopRight() { return inlineRecord<"topRight">(_topRight); }
    /// The inline `bottomLeft` record: the member view, re-pointed at it.
    ZrbPoint& getBottomLeft() { return inlineRecord<"bottomLeft">(_bottomLeft); }
    /// The inline `bottomRight` record: the member view, re-pointed at it.
    ZrbPoint& getBottomRight() { return inlineRecord<"bottomRight">(_bottomRight); }

    /// A new, unpointed cursor over a list of ZrbCorners records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCorners>> new_ZrbCorners_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCorners>>(io);
    }

private:
    ZrbPoint _topLeft{data_};
    ZrbPoint _topRight{data_};
    ZrbPoint _bottomLeft{data_};
    ZrbPoint _bottomRight{data_};
};

} // namespace kestrum
