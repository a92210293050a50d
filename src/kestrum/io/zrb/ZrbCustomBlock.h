// Record view of ZrbCustomBlock records: a custom block resource of the editor (stored, not used by the engine).
// Lifetime: does not own its store; owns its member cursors and views, which its getters re-point.
#pragma once

#include "kestrum/io/zrb/ZrbBlank.h"
#include "kestrum/io/zrb/ZrbResource.h"
#include "kestrum/io/zrb/ZrbSchema.h"
#include "kestrum/zrb/ZrbRecordView.h"

#include <memory>

namespace kestrum {

class ZrbCustomBlock : public ZrbRecordView<schema::zrbCustomBlock, ZrbResource> {
public:
    /// A view on `io` at address 0, with its member cursors and views.
    explicit ZrbCustomBlock(ZrbIO* io) : ZrbRecordView(io) {}

    // Own fields in storage order (after ZrbResource's); getters read the store at call time.
    std::string_view getBlocktag() const { return get<"blocktag">(); }
    void setBlocktag(std::string_view value) { set<"blocktag">(value); }
    std::string_view getBlocktype() const { return get<"blocktype">(); }
    void setBlocktype(std::string_view value) { set<"blocktype">(value); }
    std::string_view getCode() const { return get<"code">(); }
    void setCode(std::string_view value) { set<"code">(value); }
    bool getGlobal() const { return get<"global">(); }
    void setGlobal(bool value) { set<"global">(value); }
    std::string_view getGui() const { return get<"gui">(); }
    void setGui(std::string_view value) { set<"gui">(value); }
    std::string_view getMessage() const { return get<"message">(); }
    void setMessage(std::string_view value) { set<"message">(value); }
    std::string_view getReturnType() const { return get<"returnType">(); }
    void setReturnType(std::string_view value) { set<"returnType">(value); }
    int32_t getSnippetID() const { return get<"snippetID">(); }
    void setSnippetID(int32_t value) { set<"snippetID">(value); }
    /// The `blanks` list: the member cursor, re-pointed at the stored list and restarted.
    ZrbRecordList<ZrbBlank>& getBlanks() { return list<"blanks">(_blanks); }
    /// Allocates a `blanks` list of `count` elements on a writing store and returns the cursor.
    ZrbRecordList<ZrbBlank>& createBlanks(int32_t count) { return create<"blanks">(_blanks, count); }

    /// A new, unpointed cursor over a list of ZrbCustomBlock records, with its own element view.
    static std::unique_ptr<ZrbRecordList<ZrbCustomBlock>> new_ZrbCustomBlock_list(ZrbIO* io)
    {
        return std::make_unique<ZrbRecordList<ZrbCustomBlock>>(io);
    }

private:
    ZrbRecordList<ZrbBlank> _blanks{data_};
};

} // namespace kestrum
