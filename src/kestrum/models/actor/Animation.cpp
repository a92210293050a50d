/*
 * Cuts an animation's sheet image into one bitmap per frame and keeps the frame timer shared by
 * actors that show it in step. The constructor fills the frames with a shared placeholder, and
 * loadGraphics replaces them when the atlas is active or when called later; unloadGraphics puts
 * the placeholder back. The graphicsLoaded flag makes repeated loads and unloads do nothing.
 * Looping animations of several frames register in allAnimations, which updateAll advances and the
 * destructor leaves.
 */
#include "kestrum/models/actor/Animation.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/GLUtil.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Sprite.h"
#include "platform/app/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

std::vector<Animation*>& Animation::allAnimations = *new std::vector<Animation*>();

const Animation::BitmapPtr& Animation::UNLOADED()
{
    // Kept for the whole process and never destroyed, so no texture outlives the GL context at exit.
    static const BitmapPtr* placeholder = new BitmapPtr(std::make_shared<display::BitmapData>(1, 1));
    return *placeholder;
}

namespace {

// Drops the fraction, so 100 over 3 gives 33. A divisor of zero gives 0, which leaves a frame size
// of 0 for loadGraphics to reject.
int32_t truncDiv(int32_t a, int32_t b)
{
    if (b == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<double>(a) / b);
}

} // namespace

Animation::Animation(int32_t animID, std::string animName, Sprite* parent, std::map<int32_t, Hitbox> simpleShapes,
                     std::map<int32_t, FixtureTemplate> physicsShapes, bool looping, bool sync, int32_t imgWidth,
                     int32_t imgHeight, double originX, double originY, std::vector<int32_t> durations,
                     int32_t frameCount, int32_t framesAcross, int32_t framesDown)
    : animID(animID), animName(std::move(animName)), parent(parent), simpleShapes(std::move(simpleShapes)),
      physicsShapes(std::move(physicsShapes)), looping(looping), sync(sync), durations(std::move(durations)),
      frameWidth(truncDiv(imgWidth, framesAcross)), frameHeight(truncDiv(imgHeight, framesDown)), originX(originX),
      originY(originY), imgWidth(imgWidth), imgHeight(imgHeight), frameCount(frameCount), framesAcross(framesAcross),
      framesDown(framesDown)
{
    if (!parent) {
        frames = {UNLOADED()};
        return;
    }
    // Done before any load, so the list has one entry per frame even if the atlas is inactive or
    // the sheet cannot be read.
    fillWithPlaceholders();
    if (const Atlas* atlas = GameModel::get().findAtlas(parent->atlasID); atlas && atlas->active) {
        loadGraphics();
    }
    // A single frame or a one-shot animation has nothing for the shared timer to repeat, so it is
    // not registered. The list holds plain pointers, which is why the destructor must remove this
    // one.
    if (looping && frameCount > 1) {
        allAnimations.push_back(this);
    }
}

Animation::~Animation()
{
    // A released sprite takes its animations out of the shared timer's list.
    std::erase(allAnimations, this);
}

void Animation::fillWithPlaceholders()
{
    // A negative frame count gives an empty list instead of a huge size.
    frames.assign(static_cast<size_t>(std::max(0, frameCount)), UNLOADED());
}

void Animation::loadGraphics()
{
    if (graphicsLoaded || !parent) {
        return;
    }
    const std::string path = "assets/graphics/" + Engine::IMG_BASE + "/sprite-" + std::to_string(parent->ID) + "-" +
                             std::to_string(animID) + ".png";
    std::string bytes;
    std::shared_ptr<display::BitmapData> sheet;
    if (app::Assets::getBytes(path, bytes)) {
        std::string error;
        sheet = display::BitmapData::fromPngBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
        if (!sheet) {
            rt::trace("Animation - Could not decode " + path + ": " + error);
        }
    } else {
        rt::trace("Animation - Missing image: " + path);
    }
    if (!sheet) {
        fillWithPlaceholders();
        return;
    }
    const int w = static_cast<int>(frameWidth * Engine::SCALE);
    const int h = static_cast<int>(frameHeight * Engine::SCALE);
    // Every frame is cut from the sheet, so together they can take no more memory than the sheet itself; a frame
    // grid larger than the picture is damaged data.
    const int64_t columns = framesAcross > 0 ? std::min(frameCount, framesAcross) : 1;
    // Rounds up to count a partly filled last row: 10 frames, 4 across, need (10 + 3) / 4 = 3
    // rows, so frames of 32 x 32 need a sheet of at least 128 x 96. The 64-bit sum cannot
    // overflow.
    const int64_t rows = framesAcross > 0 ? (int64_t{frameCount} + framesAcross - 1) / framesAcross : 1;
    if (frameCount > 0 && (w < 1 || h < 1 || columns * w > sheet->width() || rows * h > sheet->height())) {
        rt::trace("Animation - " + std::to_string(frameCount) + " frames of " + std::to_string(w) + " x " +
                  std::to_string(h) + " do not fit the " + std::to_string(sheet->width()) + " x " +
                  std::to_string(sheet->height()) + " sheet " + path + "; left unloaded.");
        sheet->dispose();
        fillWithPlaceholders();
        return;
    }
    frames.resize(static_cast<size_t>(std::max(0, frameCount)));
    for (int32_t i = 0; i < frameCount; ++i) {
        // Frames run left to right, then down. With 4 across and 32 pixel frames, frame 6 is in
        // column 2, row 1, at x = 64, y = 32.
        const double x = framesAcross > 0 ? (i % framesAcross) * w : 0;
        const double y = framesAcross > 0 ? (i / framesAcross) * h : 0;
        auto frame = std::make_shared<display::BitmapData>(w, h, true, 0);
        frame->copyPixels(*sheet, display::Rectangle{x, y, static_cast<double>(w), static_cast<double>(h)},
                          display::Point(0, 0));
        frames[static_cast<size_t>(i)] = std::move(frame);
    }
    sheet->dispose();
    if (Config::disposeImages && !parent->readableImages) {
        for (auto& frame : frames) {
            GLUtil::uploadTexture(*frame, true);
        }
    }
    // Set only after every frame is cut; the failure paths above return with it false, so a later
    // call tries again.
    graphicsLoaded = true;
}

void Animation::unloadGraphics()
{
    if (!graphicsLoaded) {
        return;
    }
    for (auto& frame : frames) {
        // The placeholder is shared by all animations and must not be disposed here. Frames that
        // are no longer readable are only released.
        if (frame != UNLOADED() && frame->readable()) {
            frame->dispose();
        }
        frame = UNLOADED();
    }
    graphicsLoaded = false;
}

bool Animation::checkImageReadable()
{
    // The first frame stands for all of them; an animation without frames counts as unreadable.
    if (!frames.empty() && frames.front()->readable()) {
        return true;
    }
    std::string owner = "null";
    if (parent) {
        // The actor type is stored just before its sprite, so its ID is one below.
        // Only a resource already read is named: the message must not load anything.
        const auto& read = *Data::get().resources.map;
        if (auto it = read.find(parent->ID - 1); it != read.end() && it->second) {
            owner = it->second->name;
        }
    }
    rt::trace("Can't get actor image with disposeImages enabled: " + owner);
    return false;
}

void Animation::update(double elapsed)
{
    sharedTimer += elapsed;
    if (frameCount < 2) {
        return;
    }
    // A frame with no entry in durations lasts 0 ms, so the next positive step moves past it.
    const double d = sharedFrameIndex >= 0 && static_cast<size_t>(sharedFrameIndex) < durations.size()
                         ? durations[static_cast<size_t>(sharedFrameIndex)]
                         : 0;
    if (sharedTimer > d) {
        // The remainder carries over: with a duration of 100, a timer at 95 and a step of 10, the
        // next frame starts at 5. After a 350 ms step only one frame passes, and the rest is
        // worked off by later calls.
        sharedTimer -= d;
        const int32_t previous = sharedFrameIndex;
        ++sharedFrameIndex;
        if (sharedFrameIndex >= frameCount) {
            // Without looping, the index stays on the last frame.
            sharedFrameIndex = looping ? 0 : previous;
        }
    }
}

void Animation::updateAll(double elapsed)
{
    for (Animation* animation : allAnimations) {
        animation->update(elapsed);
    }
}

void Animation::resetStatics()
{
    // The animations themselves live on but are no longer advanced by updateAll; their destructors
    // then simply find nothing to erase.
    allAnimations.clear();
}

} // namespace kestrum
