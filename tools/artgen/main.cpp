// artgen: paints the game's images, bakes its bitmap fonts and synthesises its sounds from the content catalogue.
#include "ArtGenerator.h"
#include "ContactSheet.h"
#include "ContentCatalog.h"
#include "GlyphRasterizer.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void usage()
{
    std::puts("usage: artgen [--content DIR] [--font FILE.ttf] [--out DIR] [--preview FILE.png]\n"
              "  --content DIR   the content sources (default: the project's content folder)\n"
              "  --font FILE     the TrueType face for fonts and labels (default: DejaVu Sans Bold)\n"
              "  --out DIR       where assets/ is written (usually build/bin)\n"
              "  --preview FILE  also write a contact sheet of every generated image");
}

} // namespace

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    // Anything the checks did not foresee still ends in a message, never in an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
}

// Returns the exit code: 0 for success or help, 1 when loading, painting or writing fails, 2 for
// bad arguments.
int run(int argc, char** argv)
{
    // Both defaults are fixed when the program is built; --content and --font replace them.
    std::string content = TOVRIN_CONTENT_DIR;
    std::string font = TOVRIN_FONT_FILE;
    std::string out, preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Whatever follows is accepted, even if it starts with dashes.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", arg.c_str());
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        // value runs just for the option that matched, because && stops at a failed comparison.
        if ((arg == "--content" && !value(content)) || (arg == "--font" && !value(font)) ||
            (arg == "--out" && !value(out)) || (arg == "--preview" && !value(preview)))
            return 2;
        if (arg != "--content" && arg != "--font" && arg != "--out" && arg != "--preview") {
            std::fprintf(stderr, "artgen: unknown argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // Without --out or --preview there would be nothing to produce.
    if (out.empty() && preview.empty()) {
        usage();
        return 2;
    }
    std::string error;
    artgen::ContentCatalog catalog;
    artgen::GlyphRasterizer text;
    // The font is not opened when the catalogue fails, so error keeps the first failure's message.
    if (!catalog.load(content, error) || !text.open(font, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    artgen::ArtGenerator generator(catalog, text);
    // Painting happens for a preview alone too, since the contact sheet is composed from the
    // generator's images.
    if (!generator.paint(error) || (!out.empty() && !generator.write(out, error))) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    // Comes after the assets are written, so a preview that cannot be saved leaves them in place
    // although the exit code is 1.
    if (!preview.empty()) {
        const artgen::PixelCanvas sheet = artgen::ContactSheet::compose(generator.images(), text);
        if (!sheet.savePng(preview, error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
