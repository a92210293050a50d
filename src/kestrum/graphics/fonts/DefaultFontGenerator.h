// Builds the engine's built-in pixel font from a glyph table stored in the program and registers it as
// "default". Lifetime: statics only; the font lives in BitmapFont's registry.
#pragma once

#include <string>

namespace kestrum {

class DefaultFontGenerator {
public:
    /// The glyph table: records of character, width digit, height digit and width x height "1"/"0" pixels, row
    /// by row, laid end to end.
    static const std::string& fontData();
    /// Draws the built-in sheet, loads it as a boxed sheet and stores the font as "default".
    static void generateAndStoreDefaultFont();
};

} // namespace kestrum
