// Fuzz target for the game-data reader: any bytes, read with and without stored type information, are
// either rejected with a TextError or walked whole (every record, list, string and dynamic value, through
// the dumper and through the views of the root), without reading outside the data.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/game/ZrbGame.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/zrb/ZrbPrinter.h"
#include "kestrum/zrb/ZrbReader.h"
#include "platform/runtime/TextError.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

using namespace kestrum;

void walkScene(ZrbScene& scene)
{
    (void)scene.getName();
    auto& actors = scene.getActorInstances();
    for (int32_t i = 0; i < actors.length(); ++i) {
        ZrbActorInstance& actor = actors.getNextObject();
        (void)actor.getName();
        auto& snippets = actor.getSnippets();
        for (int32_t s = 0; s < snippets.length(); ++s) {
            auto& properties = snippets.getNextObject().getProperties();
            for (int32_t p = 0; p < properties.length(); ++p) {
                (void)properties.getNextObject().getValue().toDynamic();
            }
        }
    }
    auto& layers = scene.getLayers();
    for (int32_t i = 0; i < layers.length(); ++i) {
        (void)layers.readObject();
    }
    auto& regions = scene.getRegions();
    for (int32_t i = 0; i < regions.length(); ++i) {
        (void)regions.getNextObject().getShape().toDynamic();
    }
    // The same records again through the walks over lists, which check each list once and its records not
    // at all.
    for (ZrbActorInstance& actor : scene.getActorInstances()) {
        (void)actor.getName();
        (void)actor.getScaleY();
        for (ZrbSnippet& snippet : actor.getSnippets()) {
            (void)snippet.getEnabled();
            for (ZrbAttribute& attribute : snippet.getProperties()) {
                (void)attribute.getType();
                (void)attribute.getValue().toDynamic();
            }
        }
    }
    for (ZrbRegion& region : scene.getRegions()) {
        (void)region.getName();
        (void)region.getShape().toDynamic();
    }
}

void walkGame(ZrbGame& game)
{
    for (ZrbAutotileFormat& format : game.getAutotileFormats()) {
        for (ZrbCorners& corner : format.getCorners()) {
            (void)corner.getBottomRight().getY();
        }
    }
    auto& formats = game.getAutotileFormats();
    for (int32_t i = 0; i < formats.length(); ++i) {
        auto& corners = formats.getNextObject().getCorners();
        for (int32_t c = 0; c < corners.length(); ++c) {
            (void)corners.getNextObject().getBottomRight().getY();
        }
    }
    auto& attributes = game.getGameAttributes();
    for (int32_t i = 0; i < attributes.length(); ++i) {
        ZrbMapElement& element = attributes.getNextObject();
        (void)element.getKey();
        (void)element.getValue().toDynamic();
    }
}

void readOnce(const uint8_t* data, std::size_t size, bool storedTypes)
{
    ZrbReader reader(Typedefs::get(), storedTypes, true);
    try {
        reader.readData(std::vector<uint8_t>(data, data + size), "fuzz.zrb");
        std::ostringstream sink;
        ZrbPrinter(reader, sink).printFile();
        rt::Dynamic root = reader.getRoot();
        if (auto* scene = root.as<ZrbScene>()) {
            walkScene(*scene);
        } else if (auto* game = root.as<ZrbGame>()) {
            walkGame(*game);
        }
    } catch (const rt::TextError&) {
        // A rejected file: the expected outcome for most inputs.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    readOnce(data, size, false);
    readOnce(data, size, true);
    return 0;
}
