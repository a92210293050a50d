/*
 * Turns the JSON texts of a fixture into binary game-data files and keeps them in a temporary
 * asset root. The constructor of TempGameRoot redirects the asset registry to its directory, and
 * the destructor restores the previous root before deleting the files.
 */
#include "model/GameFiles.h"

#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/app/Assets.h"
#include "platform/runtime/DynamicJson.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tovrin::test {

namespace {

void writeOne(const fs::path& path, const std::string& json)
{
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    writer.saveFile(path.string());
}

} // namespace

void writeGameFiles(const fs::path& root, const GameFileTexts& texts)
{
    const fs::path data = root / "assets" / "data";
    fs::create_directories(data);
    writeOne(data / "game.zrb", texts.game);
    writeOne(data / "scenes.zrb", texts.scenes);
    writeOne(data / "resources.zrb", texts.resources);
    writeOne(data / "behaviors.zrb", texts.behaviors);
}

TempGameRoot::TempGameRoot(const GameFileTexts* texts)
{
    static int counter = 0;
    // Process ID and counter keep parallel runs and successive fixtures apart, as in
    // "tovrin-game-4711-2".
    dir = fs::temp_directory_path() / ("tovrin-game-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // An earlier process with the same ID may have left this directory behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (texts) {
        writeGameFiles(dir, *texts);
    }
    previousRoot_ = kestrum::app::Assets::defaultRootPath;
    kestrum::app::Assets::defaultRootPath = dir.string() + "/";
}

TempGameRoot::~TempGameRoot()
{
    kestrum::app::Assets::defaultRootPath = previousRoot_;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void TempGameRoot::addFile(const std::string& id, const std::string& bytes) const
{
    const fs::path path = dir / id;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace tovrin::test
