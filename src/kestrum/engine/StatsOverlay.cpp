/*
 * Shows a small text box whose figures are renewed about once a second. Each enter-frame event
 * passes the kit's timer to frame(), which counts calls until 1000 ms have gone by, publishes the
 * count and calls refresh(). refresh() measures memory afresh and rewrites both lines of text, so
 * the two figures change together.
 */
#include "kestrum/engine/StatsOverlay.h"

#include "platform/app/Clock.h"
#include "platform/display/TextField.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace kestrum {

StatsOverlay::StatsOverlay()
{
    auto field = std::make_unique<display::TextField>();
    display::TextFormat format;
    format.font = "_typewriter";
    format.size = 11;
    format.color = 0xFFFFFF;
    field->setDefaultTextFormat(format);
    field->setMultiline(true);
    field->setSelectable(false);
    field->setBackground(true);
    field->setBackgroundColor(0x000033);
    field->setAutoSize(display::TextFieldAutoSize::Left);
    // The display list takes ownership of the field and text_ keeps a plain pointer to it. This
    // must come before refresh(), which writes through text_.
    text_ = addChild(std::move(field));
    setMouseEnabled(false);
    setMouseChildren(false);
    refresh();
    enterFrame_ =
        addEventListener(display::Event::ENTER_FRAME, [this](display::Event&) { frame(app::Clock::getTimer()); });
}

StatsOverlay::~StatsOverlay()
{
    removeEventListener(display::Event::ENTER_FRAME, enterFrame_);
}

void StatsOverlay::frame(double nowMs)
{
    // A negative start means no window is open yet. The frame that opens the first window is
    // counted too: with frames every 100 ms from 0 to 1000 the first result is 11, later ones 10.
    if (windowStart_ < 0) {
        windowStart_ = nowMs;
    }
    ++frames_;
    if (nowMs - windowStart_ >= 1000) {
        fps_ = frames_;
        frames_ = 0;
        windowStart_ = nowMs;
        refresh();
    }
}

int64_t StatsOverlay::residentBytes()
{
    // The first two fields of statm are the total and resident sizes in pages, so 25600 resident
    // pages of 4096 bytes give 104857600 bytes, shown as 100.0 MB.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        return 0;
    }
    long long size = 0;
    long long resident = 0;
    int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    long page = ::sysconf(_SC_PAGESIZE);
    return read == 2 && page > 0 ? static_cast<int64_t>(resident) * page : 0;
}

void StatsOverlay::refresh()
{
    double mb = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
    char line[96];
    std::snprintf(line, sizeof line, "FPS: %d\nMEM: %.1f MB", fps_, mb);
    text_->setText(line);
}

} // namespace kestrum
