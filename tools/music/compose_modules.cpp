// The module composer: renders the instrument bank, composes both pieces and writes them as
// ProTracker modules. Usage: compose_modules ZUB_PATH IX_PATH
#include <cstdio>
#include <exception>

#include "tools/music/module_output.h"
#include "tools/music/songs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ZUB_PATH IX_PATH\n", argv[0]);
        return 2;
    }
    try {
        const auto bank = make_instruments();
        Song zub = compose_zub();
        zub.samples = bank;
        write_module(zub, argv[1]);
        Song ix = compose_ix();
        ix.samples = bank;
        write_module(ix, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "compose_modules: %s\n", error.what());
        return 1;
    }
    return 0;
}
