// zrb_read: the time to open a large game-data file and walk every record through the views, beside a
// plain read of the same bytes in the same run. Prints both and their ratio (the goal is under 2).
// Usage: zrb_read [actor count] [runs]
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestrum;

namespace {

// A scene of `count` placed actors, each with a behaviour of three attribute values, plus one region per
// 16 actors: written through the views, the way the format's own writing side works.
void writeScene(const std::string& path, int32_t count)
{
    ZrbWriter writer(Typedefs::get());
    ZrbScene scene(&writer);
    scene.allocateNew();
    scene.setName("Benchmark");
    scene.setWidth(100000);
    scene.setHeight(720);
    scene.setGravityY(9.8);
    auto& actors = scene.createActorInstances(count);
    for (int32_t i = 0; i < count; ++i) {
        ZrbActorInstance& actor = actors.getNextObject();
        actor.setAid(i);
        actor.setId(26 + i % 5);
        actor.setX(i * 3);
        actor.setY(i % 720);
        actor.setZ(1);
        actor.setScaleX(1);
        actor.setScaleY(1);
        actor.setAngle(i % 360);
        actor.setName("actor " + std::to_string(i % 100));
        actor.setCustomized(true);
        ZrbSnippet& snippet = actor.createSnippets(1).getNextObject();
        snippet.setEnabled(true);
        snippet.setId(7);
        auto& properties = snippet.createProperties(3);
        const rt::Dynamic values[] = {i, i * 0.5, rt::Dynamic(i % 2 == 0 ? "left" : "right")};
        for (int p = 0; p < 3; ++p) {
            ZrbAttribute& attribute = properties.getNextObject();
            attribute.setId(p);
            attribute.setType(p == 2 ? "text" : "number");
            attribute.setValue(values[p]);
        }
    }
    auto& regions = scene.createRegions(count / 16);
    ZrbCircle circle(&writer);
    for (int32_t i = 0; i < count / 16; ++i) {
        ZrbRegion& region = regions.getNextObject();
        region.setId(i);
        region.setName("region");
        circle.allocateNew();
        circle.setRadius(i % 50);
        region.setShape(rt::Dynamic(&circle));
    }
    writer.setRoot(rt::Dynamic(&scene));
    writer.saveFile(path);
}

// Reads every field of every record, so that nothing is left unread. Integers and floats are summed apart:
// a single chain of double additions would cost more than the reads it checks.
double walk(ZrbReader& reader)
{
    int64_t ints = 0;
    double floats = 0;
    rt::Dynamic root = reader.getRoot();
    auto& scene = *root.as<ZrbScene>();
    ints += scene.getWidth() + scene.getHeight() + static_cast<int64_t>(scene.getName().size());
    floats += scene.getGravityY();
    auto& actors = scene.getActorInstances();
    for (int32_t i = 0; i < actors.length(); ++i) {
        ZrbActorInstance& actor = actors.getNextObject();
        ints += actor.getAid() + actor.getCustomized() + actor.getGroupID() + actor.getId() +
                static_cast<int64_t>(actor.getName().size()) + actor.getX() + actor.getY() + actor.getZ();
        floats += actor.getAngle() + actor.getScaleX() + actor.getScaleY();
        auto& snippets = actor.getSnippets();
        for (int32_t s = 0; s < snippets.length(); ++s) {
            ZrbSnippet& snippet = snippets.getNextObject();
            ints += snippet.getEnabled() + snippet.getId();
            auto& properties = snippet.getProperties();
            for (int32_t p = 0; p < properties.length(); ++p) {
                ZrbAttribute& attribute = properties.getNextObject();
                rt::Dynamic value = attribute.getValue();
                ints += attribute.getId() + static_cast<int64_t>(attribute.getType().size());
                if (value.isString()) {
                    ints += static_cast<int64_t>(value.asString().size());
                } else {
                    floats += value.toFloat();
                }
            }
        }
    }
    auto& regions = scene.getRegions();
    for (int32_t i = 0; i < regions.length(); ++i) {
        ZrbRegion& region = regions.getNextObject();
        rt::Dynamic shape = region.getShape();
        ints += region.getId() + static_cast<int64_t>(region.getName().size());
        floats += shape.as<ZrbCircle>()->getRadius();
    }
    return static_cast<double>(ints) + floats;
}

std::vector<uint8_t> plainRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int32_t count = argc > 1 ? std::stoi(argv[1]) : 200000;
    int runs = argc > 2 ? std::stoi(argv[2]) : 9;
    std::string path = (std::filesystem::temp_directory_path() / "zrb_read_bench.zrb").string();
    writeScene(path, count);
    auto size = std::filesystem::file_size(path);

    using Clock = std::chrono::steady_clock;
    std::vector<double> plain, views, opens, rewalks;
    double check = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        std::vector<uint8_t> bytes = plainRead(path);
        auto middle = Clock::now();
        ZrbReader reader(Typedefs::get(), false, true);
        reader.readFile(path);
        auto opened = Clock::now();
        check += walk(reader);
        auto end = Clock::now();
        check += walk(reader);
        auto again = Clock::now();
        rewalks.push_back(std::chrono::duration<double, std::milli>(again - end).count());
        opens.push_back(std::chrono::duration<double, std::milli>(opened - middle).count());
        check += bytes[bytes.size() / 2];
        plain.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        views.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
    }
    std::filesystem::remove(path);
    double plainMs = median(plain);
    double viewsMs = median(views);
    std::printf("file: %d actors, %.1f MB\n", count, size / 1e6);
    std::printf("plain read:             %8.2f ms\n", plainMs);
    std::printf("open and walk (views):  %8.2f ms (open %.2f ms)\n", viewsMs, median(opens));
    std::printf("walk again (in cache):  %8.2f ms\n", median(rewalks));
    std::printf("ratio:                  %8.2f (goal: under 2)   [check %.0f]\n", viewsMs / plainMs, check);
    return 0;
}
