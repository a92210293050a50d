// Fuzz target for the bitmap font description (AngelCode XML, "font-ID.fnt"): any bytes are parsed as the engine's
// font resource parses them and, when they are XML, read into a font over the game's real font sheet; the font
// then measures and lays out text with escapes, as labels do.
#include "FuzzSupport.h"

#include "kestrum/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kestrum;

display::BitmapDataPtr& sheet()
{
    static display::BitmapDataPtr image;
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    const std::string png = tovrin::fuzz::gameRoot() + "assets/graphics/default-font.png";
    std::string error;
    sheet() = display::BitmapData::fromFile(png, &error);
    if (!sheet()) {
        std::fprintf(stderr, "bitmap_font_fuzz: cannot read %s: %s\n", png.c_str(), error.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        return 0;
    }
    BitmapFont font;
    font.loadAngelCode(sheet(), doc);
    // Letters, a multi-byte character, escapes good and bad, and a cut escape at the end.
    const std::string text = "Ag \xE2\x82\xAC~x0041~x20AC~xZZ~x";
    (void)font.containsCharacter("A");
    (void)font.getTextWidth(text, 1.5, 2);
    (void)font.getFontHeight();
    display::Tilemap tilemap(256, 64, font.getTileset());
    font.render(tilemap, text, 1, 0, 0, 1, 1);
    font.render(tilemap, text, 0.5, -100000, 100000, -3, 0.25);
    return 0;
}
