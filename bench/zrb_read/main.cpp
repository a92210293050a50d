// zrb_read: the time to open a large game-data file and walk every record through the views, beside a plain
// read of the same bytes, at several sizes. Both come from the page cache (the file is read once before the
// runs), and both read into a fresh buffer of the file's size that is not zeroed first. A buffer past the
// allocator's reuse limit (32 MB, so from about 250,000 actors) is fresh memory in every run, and its first
// touch then dominates both the plain read and the open.
// Each run also walks the open file again through the views ("views"), by a bare walk: the same reads written by
// hand without the views, the floor under any walk of this format, and by a checked walk: the bare walk with the
// checks that a file from outside needs, the floor under any walk that can be handed a damaged file.
// What is compared is timed side by side: in each run the plain read and the open take turns at going first,
// and so do the three walks. A run's ratios are the views' walk over the bare walk and the open over the plain
// read of that run, and a size's ratio is the median of its runs' ratios, so that load elsewhere on the machine
// weighs on both sides of a ratio alike, and a burst that lands on a few runs moves no figure. The times shown
// are medians too. A size is timed for its runs and at least `kLeastSpan` besides, so that a small file's
// median is taken over as long a stretch of the machine's time as a large one's.
// Prints one row per size with the two ratios, then "ratio: X", the worst of both over every size (goal for
// each: at most 1.2).
// Usage: zrb_read [--runs N] [actor count ...]   (default: at least 15 runs at 20000 50000 100000 200000 500000)
#include "common/Median.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kestrum;
using bench::median;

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
    for (ZrbActorInstance& actor : scene.getActorInstances()) {
        ints += actor.getAid() + actor.getCustomized() + actor.getGroupID() + actor.getId() +
                static_cast<int64_t>(actor.getName().size()) + actor.getX() + actor.getY() + actor.getZ();
        floats += actor.getAngle() + actor.getScaleX() + actor.getScaleY();
        for (ZrbSnippet& snippet : actor.getSnippets()) {
            ints += snippet.getEnabled() + snippet.getId();
            for (ZrbAttribute& attribute : snippet.getProperties()) {
                auto value = attribute.getValue();
                ints += attribute.getId() + static_cast<int64_t>(attribute.getType().size());
                if (value.isString()) {
                    ints += static_cast<int64_t>(value.asString().size());
                } else {
                    floats += value.toFloat();
                }
            }
        }
    }
    // Each region's shape is read through one circle view, re-pointed per region as a list's element is.
    ZrbCircle circle(&reader);
    for (ZrbRegion& region : scene.getRegions()) {
        auto shape = region.getShape();
        ints += region.getId() + static_cast<int64_t>(region.getName().size());
        floats += shape.viewAs(circle)->getRadius();
    }
    return static_cast<double>(ints) + floats;
}

// The compiled offset of a record type's field.
template <const RecordSpec& Layout, FixedName Name> consteval int32_t at()
{
    return fieldOffset(Layout, fieldIndex(Layout, Name.view()));
}

[[noreturn, gnu::noinline, gnu::cold]] void damaged()
{
    throw std::runtime_error("damaged file");
}

// The same reads as walk(), written by hand at the compiled offsets, with no views.
// Unchecked, it makes no checks but the string and type tables': the floor under any walk of this format,
// what the memory and the byte swaps alone cost.
// Checked, it makes the checks that any walk of a file from outside must make: each list's header inside the
// data with its typecode known and its count within the data, a record value's range and each record that no
// list holds inside the data, and the compiled layout in force. A list's elements need no check of their own:
// its extent lies inside the data, and the reader's padding makes a record that starts there readable whole,
// as the views' walk relies on. What the views cost over the checked walk is their own
// machinery (the cursors' and views' state, the value objects); what the checked walk costs over the bare
// one is the checks. A damaged file stops the checked walk (the views would read it field by field or
// throw); this file is never damaged.
// Out of line, as walk() is, so that a profile counts each walk's instructions apart.
template <bool Checked> [[gnu::noinline]] double handWalk(ZrbReader& reader)
{
    using Actor = ZrbActorInstance;
    using Snippet = ZrbSnippet;
    using Attribute = ZrbAttribute;
    int64_t ints = 0;
    double floats = 0;
    const uint8_t* bytes = reader.bytes();
    auto integer = [bytes](int32_t address) { return ZrbIO::loadInt(bytes + address); };
    auto text = [&](int32_t index) { return static_cast<int64_t>(reader.stringAt(index, 0).size()); };
    // The walk reads the compiled layout only.
    if (Checked && ComposedType::compiledLayoutMoved()) {
        damaged();
    }
    // A record of `size` bytes at `address` that no list holds, read at its compiled offsets.
    auto record = [&](int32_t address, int32_t size) {
        if (Checked && !reader.holds(address, static_cast<uint32_t>(size))) {
            damaged();
        }
    };
    // Each list: its count and element size from the typecode's entry, then the elements. Checked, a list may
    // be 0 (none) and its header and extent lie within the data, which covers every element that starts there
    // (the padding holds the rest of the last).
    static_assert(std::max({recordSize(Actor::layout), recordSize(Snippet::layout), recordSize(Attribute::layout),
                            recordSize(ZrbRegion::layout)}) <= static_cast<int32_t>(ZrbIO::walkPadding),
                  "a list's records are read whole from where they start");
    auto forEach = [&](int32_t list, auto&& visit) {
        if constexpr (Checked) {
            if (list == 0) {
                return;
            }
            if (!reader.holds(list, 8)) {
                damaged();
            }
        }
        const int32_t count = integer(list);
        const ZrbIO::TypeEntry& entry = reader.entryAt(integer(list + 4), list + 4);
        if (Checked && static_cast<uint64_t>(static_cast<uint32_t>(list)) + 8 +
                               static_cast<uint64_t>(static_cast<uint32_t>(count)) * entry.extent >
                           reader.byteSize()) {
            damaged();
        }
        const int32_t stride = entry.size;
        for (int32_t i = 0, element = list + 8; i < count; ++i, element += stride) {
            visit(element);
        }
    };
    rt::Dynamic root = reader.getRoot();
    const int32_t scene = root.as<ZrbScene>()->getAddress();
    record(scene, recordSize(ZrbScene::layout));
    ints += integer(scene + at<ZrbScene::layout, "width">()) + integer(scene + at<ZrbScene::layout, "height">()) +
            text(integer(scene + at<ZrbScene::layout, "name">()));
    floats += ZrbIO::loadFloat(bytes + scene + at<ZrbScene::layout, "gravityY">());
    forEach(integer(scene + at<ZrbScene::layout, "actorInstances">()), [&](int32_t actor) {
        ints += integer(actor + at<Actor::layout, "aid">()) + (bytes[actor + at<Actor::layout, "customized">()] != 0) +
                integer(actor + at<Actor::layout, "groupID">()) + integer(actor + at<Actor::layout, "id">()) +
                text(integer(actor + at<Actor::layout, "name">())) + integer(actor + at<Actor::layout, "x">()) +
                integer(actor + at<Actor::layout, "y">()) + integer(actor + at<Actor::layout, "z">());
        floats += ZrbIO::loadFloat(bytes + actor + at<Actor::layout, "angle">()) +
                  ZrbIO::loadFloat(bytes + actor + at<Actor::layout, "scaleX">()) +
                  ZrbIO::loadFloat(bytes + actor + at<Actor::layout, "scaleY">());
        forEach(integer(actor + at<Actor::layout, "snippets">()), [&](int32_t snippet) {
            ints += (bytes[snippet + at<Snippet::layout, "enabled">()] != 0) +
                    integer(snippet + at<Snippet::layout, "id">());
            forEach(integer(snippet + at<Snippet::layout, "properties">()), [&](int32_t attribute) {
                const int32_t value = attribute + at<Attribute::layout, "value">();
                const int32_t payload = integer(value + 4);
                ints += integer(attribute + at<Attribute::layout, "id">()) +
                        text(integer(attribute + at<Attribute::layout, "type">()));
                switch (reader.kindAt(integer(value), value)) {
                case FieldKind::String:
                    ints += text(payload);
                    break;
                case FieldKind::Float:
                    floats += std::bit_cast<float>(payload);
                    break;
                case FieldKind::Integer:
                    floats += payload;
                    break;
                case FieldKind::Boolean:
                    break;
                default:
                    if (Checked) {
                        damaged(); // a list or record value, which this file has none of
                    }
                }
            });
        });
    });
    forEach(integer(scene + at<ZrbScene::layout, "regions">()), [&](int32_t region) {
        const int32_t shape = region + at<ZrbRegion::layout, "shape">();
        const int32_t typecode = integer(shape);
        ints +=
            integer(region + at<ZrbRegion::layout, "id">()) + text(integer(region + at<ZrbRegion::layout, "name">()));
        if (reader.kindAt(typecode, shape) == FieldKind::Record) {
            const int32_t circle = integer(shape + 4);
            if constexpr (Checked) {
                const ZrbIO::TypeEntry& entry = reader.entryAt(typecode, shape);
                record(circle, entry.size);
                if (entry.type != &ZrbCircle::recordType()) {
                    damaged(); // a shape of another type, which this file has none of
                }
                record(circle, recordSize(ZrbCircle::layout));
            }
            floats += ZrbIO::loadFloat(bytes + circle + at<ZrbCircle::layout, "radius">());
        }
    });
    return static_cast<double>(ints) + floats;
}

// The plain read: the whole file into a fresh buffer with the system calls alone. The buffer is not zeroed
// first, as the reader's is not.
struct PlainBytes {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t size;
    uint8_t middle() const { return bytes[size / 2]; }
};

PlainBytes plainRead(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        throw std::runtime_error("can't open " + path);
    }
    PlainBytes read{std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(info.st_size)),
                    static_cast<std::size_t>(info.st_size)};
    std::size_t done = 0;
    while (done < read.size) {
        ssize_t got = ::read(fd, read.bytes.get() + done, read.size - done);
        if (got <= 0) {
            throw std::runtime_error("can't read " + path);
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return read;
}

using Clock = std::chrono::steady_clock;

// The least time, in milliseconds, that each size is timed for.
constexpr double kLeastSpan = 1500;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One size's runs: each run's times in milliseconds, side by side.
struct Runs {
    std::vector<double> plain, open, openAndWalk, views, bare, checked;
};

struct Row {
    int32_t actors;
    double megabytes, plain, open, openAndWalk, views, bare, checked;
    double viewsOverBare, openOverPlain; // medians of the runs' ratios
};

Row measure(int32_t count, int runs, double& check)
{
    std::string path = (std::filesystem::temp_directory_path() / "zrb_read_bench.zrb").string();
    writeScene(path, count);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    // Once untimed: the file is in the page cache and the process-wide record types are built.
    check += plainRead(path).middle();
    {
        ZrbReader reader(Typedefs::get(), false, true);
        reader.readFile(path);
        check += walk(reader);
    }
    Runs times;
    auto timePlain = [&] {
        auto start = Clock::now();
        PlainBytes read = plainRead(path);
        times.plain.push_back(msSince(start));
        check += read.middle();
    };
    auto timeReader = [&](int run) {
        auto start = Clock::now();
        ZrbReader reader(Typedefs::get(), false, true);
        reader.readFile(path);
        times.open.push_back(msSince(start));
        check += walk(reader);
        times.openAndWalk.push_back(msSince(start));
        // The walks again on the open file, in turn: run k starts with walk k mod 3.
        for (int i = 0; i < 3; ++i) {
            const int which = (run + i) % 3;
            auto start = Clock::now();
            check += which == 0 ? walk(reader) : which == 1 ? handWalk<false>(reader) : handWalk<true>(reader);
            (which == 0 ? times.views : which == 1 ? times.bare : times.checked).push_back(msSince(start));
        }
    };
    const auto began = Clock::now();
    for (int run = 0; run < runs || msSince(began) < kLeastSpan; ++run) {
        if (run % 2 == 0) {
            timePlain();
            timeReader(run);
        } else {
            timeReader(run);
            timePlain();
        }
    }
    std::filesystem::remove(path);
    std::vector<double> viewsOverBare, openOverPlain;
    for (std::size_t i = 0; i < times.views.size(); ++i) {
        viewsOverBare.push_back(times.views[i] / times.bare[i]);
        openOverPlain.push_back(times.open[i] / times.plain[i]);
    }
    return {count,
            megabytes,
            median(times.plain),
            median(times.open),
            median(times.openAndWalk),
            median(times.views),
            median(times.bare),
            median(times.checked),
            median(viewsOverBare),
            median(openOverPlain)};
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 15;
    std::vector<int32_t> counts;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::atoi(argv[i]) > 0) {
            counts.push_back(std::atoi(argv[i]));
        } else {
            std::printf("usage: zrb_read [--runs N] [actor count ...]\n");
            return 0;
        }
    }
    if (counts.empty()) {
        counts = {20000, 50000, 100000, 200000, 500000};
    }
    std::printf("medians of at least %d interleaved runs and %.1f s a size, file in the page cache\n", runs,
                kLeastSpan / 1000);
    std::printf("%8s %8s %12s %10s %15s %12s %14s %12s %12s %12s\n", "actors", "MB", "plain ms", "open ms",
                "open+walk ms", "views ms", "bare walk ms", "checked ms", "views/bare", "open/plain");
    double check = 0, worst = 0;
    for (int32_t count : counts) {
        Row row = measure(count, runs, check);
        worst = std::max({worst, row.viewsOverBare, row.openOverPlain});
        std::printf("%8d %8.1f %12.2f %10.2f %15.2f %12.2f %14.2f %12.2f %12.2f %12.2f\n", row.actors, row.megabytes,
                    row.plain, row.open, row.openAndWalk, row.views, row.bare, row.checked, row.viewsOverBare,
                    row.openOverPlain);
        std::fflush(stdout);
    }
    std::printf("[check %.0f]\n", check);
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
