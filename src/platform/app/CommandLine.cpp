#include "platform/app/CommandLine.h"

#include <charconv>

namespace kestrum::app {

namespace {
template <class T>
bool parseNumber(const std::string& text, T& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
bool isFlag(const std::string& word)
{
    return word.starts_with("--") || word == "-h";
}
} // namespace

std::optional<std::string> CommandLine::parse(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // A flag followed by another flag lacks its value: taken as the value, the next flag would be lost and the
        // run would not be the one asked for (a headless run opening a window to save a picture named
        // "--headless").
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || isFlag(args[i + 1])) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--help" || flag == "-h") {
            help = true;
        } else if (flag == "--version") {
            version = true;
        } else if (flag == "--headless") {
            headless = true;
        } else if (flag == "--frames") {
            if (!value(text) || !parseNumber(text, frames) || frames < 0) {
                return "--frames needs a whole number of frames from 0 to 9223372036854775807";
            }
        } else if (flag == "--frame-ms") {
            if (!value(text) || !parseNumber(text, frameMs) || frameMs <= 0) {
                return "--frame-ms needs a whole number of milliseconds from 1 to 2147483647";
            }
        } else if (flag == "--screenshot") {
            if (!value(screenshot) || screenshot.empty()) {
                return "--screenshot needs a file name";
            }
        } else if (flag == "--root") {
            if (!value(root) || root.empty()) {
                return "--root needs a folder";
            }
            if (root.back() != '/') {
                root += '/';
            }
        } else if (flag == "--input") {
            if (!value(input) || input.empty()) {
                return "--input needs a file name";
            }
        } else if (flag == "--seed") {
            uint32_t s = 0;
            if (!value(text) || !parseNumber(text, s)) {
                return "--seed needs a whole number from 0 to 4294967295";
            }
            seed = s;
        } else {
            return "unknown flag " + flag + " (see --help)";
        }
    }
    // The picture is taken after the last of the frames asked for: a run of no frames, or one that goes on until
    // its window closes, would end without it and say nothing.
    if (!screenshot.empty() && frames <= 0) {
        return "--screenshot needs --frames N (1 or more): the picture is of the last frame";
    }
    return std::nullopt;
}

std::string CommandLine::usage()
{
    return "usage: tovrin [flags]\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "  --headless          no window and no sound device (offscreen video, null audio)\n"
           "  --frames N          quit after N frames\n"
           "  --frame-ms MS       fixed simulated frame time, for deterministic runs\n"
           "  --screenshot FILE   write the last of the --frames N frames to FILE (PNG)\n"
           "  --root DIR          read assets and configuration from DIR\n"
           "  --input FILE        play scripted input events by frame from FILE\n"
           "  --seed N            seed the random numbers\n";
}

} // namespace kestrum::app
