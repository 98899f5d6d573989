// Build-time tool: makes the pictures and the mask and writes the picture archive.
//   picture_generator ARCHIVE [--png FOLDER] [--quick] [--only K]
// --png also writes record0.png .. record5.png (the mask in grey levels) for looking at them;
// --quick renders with fewer rays per pixel; --only K makes just record K (with --png, no archive).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "archive_writer.h"
#include "pictures.h"
#include "png_writer.h"

int main(int argc, char** argv) {
    auto usage = [&] {
        std::fprintf(stderr, "usage: %s ARCHIVE [--png FOLDER] [--quick] [--only K]\n", argv[0]);
        return 2;
    };
    std::string archive_path, png_folder;
    int samples = 4, only = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc)
            png_folder = argv[++i];
        else if (arg == "--quick")
            samples = 2;
        else if (arg == "--only" && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else if (!arg.empty() && arg[0] != '-')
            archive_path = arg;
        else
            return usage();
    }
    if (archive_path.empty() && only < 0) return usage();
    try {
        archive::Pictures pictures{};
        archive::Image mask{};
        using Maker = archive::Picture (*)(int);
        const Maker makers[] = {title_picture, lakeside_picture, towers_picture, chart_picture};
        for (int k = 0; k < 6; ++k) {
            if (only >= 0 && k != only) continue;
            const auto start = std::chrono::steady_clock::now();
            if (k < 4)
                pictures[static_cast<std::size_t>(k)] = makers[k](samples);
            else if (k == 4)
                pictures[4] = arch_silhouette();
            else
                mask = shard_mask();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("record %d made in %.1f s\n", k, took.count());
            if (!png_folder.empty()) {
                const std::string path = png_folder + "/record" + std::to_string(k) + ".png";
                if (k < 5)
                    write_picture_png(path, pictures[static_cast<std::size_t>(k)]);
                else
                    write_grey_png(path, mask);
            }
        }
        if (only < 0) archive::write_archive(archive_path, pictures, mask);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picture_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
