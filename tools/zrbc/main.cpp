// zrbc: compiles the game's content sources (JSON) into its game-data files, and lists the built assets.
// Exit code 0 on success, 1 when a source is wrong (the message names the file and the entry), 2 for bad usage.
#include "ContentCompiler.h"
#include "ContentError.h"
#include "ManifestWriter.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void usage()
{
    std::puts("usage: zrbc [--content DIR] [--out DIR] [--check] [--manifest]\n"
              "  --content DIR  the content sources (default: the project's content folder)\n"
              "  --out DIR      where assets/data and config/ are written (usually build/bin)\n"
              "  --check        only check the sources\n"
              "  --manifest     (with --out) write manifest/default.json listing every file under assets/");
}

} // namespace

int main(int argc, char** argv)
{
    std::string content = TOVRIN_CONTENT_DIR, out;
    bool checkOnly = false, manifest = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if ((arg == "--content" || arg == "--out") && i + 1 < argc) {
            (arg == "--content" ? content : out) = argv[++i];
        } else if (arg == "--check") {
            checkOnly = true;
        } else if (arg == "--manifest") {
            manifest = true;
        } else {
            std::fprintf(stderr, "zrbc: unknown argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (out.empty() && !checkOnly) {
        usage();
        return 2;
    }
    try {
        if (manifest) {
            const int n = zrbc::ManifestWriter::write(out);
            std::printf("zrbc: manifest lists %d assets\n", n);
            return 0;
        }
        zrbc::ContentCompiler compiler;
        compiler.load(content);
        compiler.check();
        compiler.write(out, !checkOnly);
    } catch (const zrbc::ContentError& e) {
        std::fprintf(stderr, "zrbc: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // Anything the checks did not foresee still ends in a message, never in an abort.
        std::fprintf(stderr, "zrbc: %s: %s\n", content.c_str(), e.what());
        return 1;
    }
    return 0;
}
