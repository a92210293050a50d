/*
 * Copies the ID, atlas ID and name of a font record into a new Font model.
 */
#include "kestrum/io/FontReader.h"

#include "kestrum/io/zrb/ZrbFont.h"
#include "kestrum/models/Font.h"

namespace kestrum {

ResourcePtr FontReader::read(ZrbObject& record) const
{
    auto& view = static_cast<ZrbFont&>(record);
    return std::make_shared<Font>(view.getId(), view.getAtlasID(), std::string(view.getName()), false);
}

} // namespace kestrum
