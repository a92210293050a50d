/*
 * Supplies the build's defines as one constant list of name and value texts. The list is built on
 * the first call, and later calls return a reference to the same object, so callers may hold that
 * reference but must copy the list to change it.
 */
#include "kestrum/utils/BuildDefines.h"

namespace kestrum {

const std::vector<std::pair<std::string, std::string>>& BuildDefines::table()
{
    // A vector of pairs keeps the written order and does not reject a repeated name. Several
    // hyphenated names are listed again with underscores, such as "fw-native" and "fw_native";
    // change both entries together, or the two spellings will disagree.
    static const std::vector<std::pair<std::string, std::string>> defines = {
        {"kit", "8.0.0"},
        {"fw", "6.3.0"},
        {"tools", "6.3.0"},
        {"tweens", "1.8.6"},
        {"script-kit", "2.1.1"},
        {"cloner", "1.0.0"},
        {"containers", "2.0.0"},
        {"containers_kit", "2.0.0"},
        {"containers-printf", "1.0.0-beta"},
        {"containers_printf", "1.0.0-beta"},
        {"physics", "0.0.0"},
        {"zrb", "1.0.0"},
        {"console", "0.0.0"},
        {"use_tilemap", "1"},
        {"tweens_manual_update", "1"},
        {"tweens_manual_time", "1"},
        {"windows", "1"},
        {"desktop", "1"},
        {"native", "1"},
        {"no_console", "1"},
        {"fw-native", "1"},
        {"fw_native", "1"},
        {"kit-native", "1"},
        {"kit_native", "1"},
        {"fw-cffi", "1"},
        {"fw_cffi", "1"},
        {"fw-opengl", "1"},
        {"fw_opengl", "1"},
        {"fw-openal", "1"},
        {"fw_openal", "1"},
        {"fw-vorbis", "1"},
        {"fw_vorbis", "1"},
        {"fw-curl", "1"},
        {"fw_curl", "1"},
        {"fw-cairo", "1"},
        {"fw_cairo", "1"},
        {"no-compilation", "1"},
        {"no_compilation", "1"},
        {"sys", "1"},
        {"true", "1"},
        // The tool chain that built this program and the engine toolkit's own version.
        {"cpp", "20"},
        {"compiler", "gcc"},
        {"target", "linux"},
        {"dce", "std"},
        {"abi", "1"},
        {"source-header", "tovrin"},
        {"kestrum", "1.0.0"},
    };
    return defines;
}

} // namespace kestrum
