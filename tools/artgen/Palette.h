// Palette: the game's colours, shared by every painter so all art reads as one set.
// Lifetime: compile-time constants only.
#pragma once

#include <cstdint>

namespace artgen::palette {

constexpr uint32_t ink = 0x3C334C;   // outlines, shadows, the backdrop
constexpr uint32_t dusk = 0x5B4E75;  // dark fills
constexpr uint32_t plum = 0x8D78A8;  // mid purple
constexpr uint32_t lilac = 0x9F8FC7; // light purple
constexpr uint32_t mist = 0xC7C2EA;  // the player's shade, the back ear
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t gold = 0xFFE320;
constexpr uint32_t orange = 0xFFAE23;
constexpr uint32_t bronze = 0xC9773A;
constexpr uint32_t silver = 0xD5D9E8;
constexpr uint32_t steel = 0x9999CC;
constexpr uint32_t wood = 0xC98B4F;
constexpr uint32_t bark = 0x8E5A33;
constexpr uint32_t soil = 0x5C3A2E;
constexpr uint32_t soilDark = 0x42281F;
constexpr uint32_t grass = 0x5FB35A;
constexpr uint32_t grassLight = 0xA6E06B;
constexpr uint32_t pine = 0x377A52;
constexpr uint32_t sky = 0x4FDBFF;
constexpr uint32_t blue = 0x5288F2;
constexpr uint32_t pink = 0xFF4778;
constexpr uint32_t crimson = 0xDE1F64;
constexpr uint32_t snow = 0xE8F0FF;
constexpr uint32_t ice = 0xB8D4F0;

} // namespace artgen::palette
