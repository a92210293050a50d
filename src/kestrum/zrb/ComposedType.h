// A record type: its fields receive consecutive byte offsets after the parent's, and it can create a view
// of itself. Lifetime: record types of the compiled schema are built once from their RecordSpec
// (`ofSpec`) and live for the whole process; substitute types live as long as their reader.
#pragma once

#include "kestrum/zrb/ZrbField.h"
#include "kestrum/zrb/ZrbRecordSpec.h"
#include "kestrum/zrb/ZrbType.h"

#include <functional>
#include <memory>
#include <vector>

namespace kestrum {

class ZrbList;

class ComposedType : public ZrbType {
public:
    using Instantiator = std::function<std::shared_ptr<ZrbObject>(ZrbIO*)>;

    /// An empty record type: size 0, no parent, no fields, no instantiator.
    explicit ComposedType(std::string name) : ZrbType(std::move(name), 0) {}

    /// The process-wide record type built from `layout` (its parent first), made on first request.
    static ComposedType& ofSpec(const RecordSpec& layout);

    /// Records `parent` as the parent; the size becomes the parent's size. Call before createField.
    void inherit(const ComposedType& parent);
    /// Appends a field at the current size and grows the size by the type's size.
    ZrbField& createField(std::string name, const ZrbType& type, std::string elementName = {});
    void setInstantiator(Instantiator instantiator) { instantiator_ = std::move(instantiator); }

    const ComposedType* getParent() const { return parent_; }
    /// Own fields only, in storage order.
    const std::vector<std::unique_ptr<ZrbField>>& getFields() const { return fields_; }
    /// The own or inherited field named `name`, or null.
    const ZrbField* findField(std::string_view name) const;

    /// False until some field of a compiled record type has been given an offset other than its compiled
    /// one (ZrbReader::reconfigureComposition); views use the compiled offsets as constants until then.
    static bool compiledLayoutMoved() { return compiledLayoutMoved_; }
    /// Records that a compiled field has moved: from now on views read every offset from the descriptors.
    static void markCompiledLayoutMoved() { compiledLayoutMoved_ = true; }

    /// A new view of this type on `io` at address 0 through the instantiator; throws without one.
    std::shared_ptr<ZrbObject> createInstance(ZrbIO* io) const override;
    /// A record-list cursor over this type whose element view comes from createInstance.
    std::unique_ptr<ZrbList> createList(ZrbIO* io) const;

protected:
    static inline constinit bool compiledLayoutMoved_ = false;
    const ComposedType* parent_ = nullptr;
    std::vector<std::unique_ptr<ZrbField>> fields_;
    Instantiator instantiator_;
};

} // namespace kestrum
