/*
 * Reads one background record and picks the model class from its speed: a background at rest
 * becomes an ImageBackground, a moving one a ScrollingBackground that also takes both velocities.
 */
#include "kestrum/io/BackgroundReader.h"

#include "kestrum/io/zrb/ZrbBackground.h"
#include "kestrum/models/scene/ScrollingBackground.h"
#include "kestrum/zrb/ZrbIntList.h"

namespace kestrum {

ResourcePtr BackgroundReader::read(ZrbObject& record) const
{
    auto& view = static_cast<ZrbBackground&>(record);
    const double xVelocity = view.getXVelocity();
    const double yVelocity = view.getYVelocity();
    std::vector<int32_t> durations;
    // Without frames the durations stay empty and the stored list is not touched.
    if (view.getNumFrames() > 0) {
        // Background durations stay as the data gives them.
        auto& stored = view.getDurations();
        for (int32_t i = 0; i < stored.length(); ++i) {
            durations.push_back(stored.readInt());
        }
    }
    // Both speeds must be exactly zero for a still image; velocities of 0 and 5 give a scrolling
    // background.
    if (xVelocity == 0 && yVelocity == 0) {
        return std::make_shared<ImageBackground>(view.getId(), view.getAtlasID(), std::string(view.getName()),
                                                 std::move(durations), view.getXParallaxFactor(),
                                                 view.getYParallaxFactor(), view.getRepeats());
    }
    return std::make_shared<ScrollingBackground>(view.getId(), view.getAtlasID(), std::string(view.getName()),
                                                 std::move(durations), view.getXParallaxFactor(),
                                                 view.getYParallaxFactor(), view.getRepeats(), xVelocity, yVelocity);
}

} // namespace kestrum
