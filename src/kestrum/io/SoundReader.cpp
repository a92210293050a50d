/*
 * Builds a Sound model from a music record, copying its texts out of the view and converting pan
 * and volume to double.
 */
#include "kestrum/io/SoundReader.h"

#include "kestrum/io/zrb/ZrbMusic.h"
#include "kestrum/models/Sound.h"

namespace kestrum {

ResourcePtr SoundReader::read(ZrbObject& record) const
{
    auto& view = static_cast<ZrbMusic&>(record);
    return std::make_shared<Sound>(view.getId(), std::string(view.getName()), view.getStream(), view.getLoop(),
                                   static_cast<double>(view.getPan()), static_cast<double>(view.getVolume()),
                                   std::string(view.getType()), view.getAtlasID());
}

} // namespace kestrum
