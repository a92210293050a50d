// zrbdump: prints game-data files as readable text through the engine's own reader.
// Exit code 0 when every file was read whole, 1 when one was unreadable (the message goes to stderr).
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbPrinter.h"
#include "kestrum/zrb/ZrbReader.h"
#include "platform/runtime/TextError.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = "Usage: zrbdump [--stored-types] FILE.zrb...\n"
                              "Prints each game-data file: its header, then every record, list, string and\n"
                              "dynamic value reached from its root.\n"
                              "  --stored-types  read typecodes from the file's stored type table\n";

} // namespace

// All arguments are parsed before the first file is read, so --stored-types applies even to files
// named ahead of it. Naming no file returns 2.
int main(int argc, char** argv)
{
    bool storedTypes = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--stored-types") {
            storedTypes = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << usage;
        return 2;
    }
    // One failure fixes the exit code at 1 but does not stop the loop: with a bad first file and a
    // good second one, the second is still printed.
    int status = 0;
    for (const std::string& file : files) {
        // A lone file gets no heading, so its output is just the dump.
        if (files.size() > 1) {
            std::cout << "== " << file << "\n";
        }
        try {
            // A new reader for each file keeps a failed read from leaving reader state behind for
            // the next.
            kestrum::ZrbReader reader(kestrum::Typedefs::get(), storedTypes, true);
            reader.readFile(file);
            kestrum::ZrbPrinter(reader, std::cout).printFile();
        } catch (const kestrum::ZrbError& error) {
            // Part of the dump may already be printed, so it is flushed first to make the message
            // follow it on a shared terminal.
            std::cout.flush();
            std::cerr << "zrbdump: " << file << ": " << error.message() << "\n";
            status = 1;
        } catch (const kestrum::rt::TextError& error) {
            std::cout.flush();
            std::cerr << "zrbdump: " << file << ": " << error.what() << "\n";
            status = 1;
        }
    }
    return status;
}
