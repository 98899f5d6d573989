// Renders a module through libxmp in one of the two card formats to a WAV file, and prints the
// display frame (1/70 s) at which each order is first reached, as the demo would see it.
// Usage: render_module MODULE OUT.wav sb|gus [SECONDS [CHANNEL]]; with a CHANNEL (0..3) only that
// channel sounds, for judging the balance of the parts.
#include <xmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

struct CardFormat {
    int rate;
    int channels;
    int bytes;
    int flags;
    int interpolation;
};

void write_u32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void write_u16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

void write_wav(const char* path, const CardFormat& card, const std::vector<char>& data) {
    std::ofstream out(path, std::ios::binary);
    const auto size = static_cast<std::uint32_t>(data.size());
    out.write("RIFF", 4);
    write_u32(out, 36 + size);
    out.write("WAVEfmt ", 8);
    write_u32(out, 16);
    write_u16(out, 1);
    write_u16(out, static_cast<std::uint16_t>(card.channels));
    write_u32(out, static_cast<std::uint32_t>(card.rate));
    write_u32(out, static_cast<std::uint32_t>(card.rate * card.channels * card.bytes));
    write_u16(out, static_cast<std::uint16_t>(card.channels * card.bytes));
    write_u16(out, static_cast<std::uint16_t>(8 * card.bytes));
    out.write("data", 4);
    write_u32(out, size);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MODULE OUT.wav sb|gus [SECONDS [CHANNEL]]\n", argv[0]);
        return 2;
    }
    const bool sound_blaster = std::strcmp(argv[3], "sb") == 0;
    // Sound Blaster: 22050 Hz mono 8-bit (unsigned in WAV files), nearest sample.
    // Gravis UltraSound: 44100 Hz stereo 16-bit, spline interpolation.
    const CardFormat card =
        sound_blaster
            ? CardFormat{22050, 1, 1, XMP_FORMAT_8BIT | XMP_FORMAT_MONO | XMP_FORMAT_UNSIGNED, XMP_INTERP_NEAREST}
            : CardFormat{44100, 2, 2, 0, XMP_INTERP_SPLINE};
    const double seconds = argc > 4 ? std::atof(argv[4]) : 0.0;

    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, argv[1]) != 0) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    xmp_start_player(ctx, card.rate, card.flags);
    xmp_set_player(ctx, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, card.interpolation);
    if (argc > 5) {
        const int solo = std::atoi(argv[5]);
        for (int channel = 0; channel < 4; ++channel) xmp_channel_mute(ctx, channel, channel != solo);
    }

    const int per_frame = card.rate / 70;
    std::vector<char> chunk(static_cast<std::size_t>(per_frame * card.channels * card.bytes));
    std::vector<char> all;
    int reached = -1;
    for (long frame = 1;; ++frame) {
        xmp_play_buffer(ctx, chunk.data(), static_cast<int>(chunk.size()), 0);
        all.insert(all.end(), chunk.begin(), chunk.end());
        xmp_frame_info info;
        xmp_get_frame_info(ctx, &info);
        if (info.loop_count == 0 && info.pos > reached) {
            reached = info.pos;
            std::printf("order %d at frame %ld (row %d)\n", info.pos, frame, info.row);
        }
        if (seconds > 0.0 ? frame >= seconds * 70.0 : info.loop_count > 0) break;
    }
    write_wav(argv[2], card, all);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return 0;
}
