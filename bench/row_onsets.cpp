// The music as the window's sound device gets it, rendered offline: the module played from its
// start on the Gravis UltraSound's format, its raw sample frames written to a file, and on standard
// output the sample frame at which each row begins ("FRAME ORDER ROW"). The sync measurement
// finds this sound in what the device played and so knows when each row became audible.
// Usage: row_onsets MODULE SECONDS RAW_OUT [VOLUME] (the player's master volume, as the demo sets it)
#include "demo/music/module_renderer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: row_onsets MODULE SECONDS RAW_OUT [VOLUME]\n");
        return 2;
    }
    CardSound sound{};
    card_sound(CARD_GRAVIS_ULTRASOUND, sound);
    ModuleRenderer renderer(sound);
    if (!renderer.load(argv[1]) || !renderer.start(true)) {
        std::fprintf(stderr, "row_onsets: cannot play %s\n", argv[1]);
        return 1;
    }
    if (argc == 5) renderer.set_volume(static_cast<unsigned>(std::atoi(argv[4])));
    std::FILE* raw = std::fopen(argv[3], "wb");
    if (!raw) {
        std::perror(argv[3]);
        return 1;
    }
    constexpr std::size_t CHUNK = 1024;
    const std::size_t bytes_per_frame = static_cast<std::size_t>(sound.format.channels * sound.format.bits / 8);
    std::vector<std::uint8_t> buffer(CHUNK * bytes_per_frame);
    const auto total = static_cast<std::uint64_t>(std::atof(argv[2]) * sound.format.rate);
    int last = -1;
    for (std::uint64_t done = 0; done < total; done += CHUNK) {
        renderer.render(buffer.data(), CHUNK);
        std::fwrite(buffer.data(), 1, buffer.size(), raw);
        for (std::uint64_t frame = done; frame < done + CHUNK; ++frame) {
            const MusicPosition position = renderer.position_at(frame);
            const int now = position.order * 256 + position.row;
            if (now == last) continue;
            last = now;
            std::printf("%llu %u %u\n", static_cast<unsigned long long>(frame), position.order, position.row);
        }
    }
    return std::fclose(raw) == 0 ? 0 : 1;
}
