// Fuzz target for a scene's data file ("scene-ID.zrb") as the scene model reads it: any bytes are either refused
// with a TextError naming the file or built into the scene's actors, layers, joints, regions, terrain and wireframes
// (with the real tile file and the real game's resources), which are then walked.
#include "FuzzSupport.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/TerrainDef.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/Wireframe.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"
#include "physics/shapes/RbShape.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kestrum;

void walk(const Scene& scene)
{
    for (const auto& [id, layer] : *scene.layers) {
        (void)layer->ID;
    }
    for (const auto& [id, region] : *scene.regions) {
        for (const auto& shape : region->shapes) {
            (void)shape->m_radius;
        }
    }
    for (const auto& [id, terrain] : *scene.terrainRegions) {
        for (const auto& shape : terrain->shapes) {
            (void)shape->m_radius;
        }
    }
    for (const auto& wireframe : *scene.wireframes) {
        (void)wireframe->shape.edges.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    app::Assets::defaultRootPath = tovrin::fuzz::mirrorGameRoot("scene");
    Engine::IMG_BASE = "1x";
    try {
        (void)Data::get();
    } catch (const rt::TextError& e) {
        std::fprintf(stderr, "scene_data_fuzz: cannot read the game in %s: %s\n", tovrin::fuzz::gameRoot().c_str(),
                     e.what());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    tovrin::fuzz::writeFile(app::Assets::defaultRootPath + "assets/data/scene-0.zrb", data, size);
    for (bool noPhysics : {false, true}) {
        Engine::NO_PHYSICS = noPhysics;
        Scene scene(0, "fuzz");
        try {
            scene.load();
            walk(scene);
        } catch (const rt::TextError&) {
            // A refused file.
        }
    }
    Engine::NO_PHYSICS = false;
    return 0;
}
