// Test reference for the player's position: the ticks of a module as libxmp plays it alone.
#pragma once

#include "demo/music/module_renderer.h"

#include <gtest/gtest.h>

#include <xmp.h>

#include <cstdint>
#include <string>
#include <vector>

// libxmp run alone over a module gives each tick's first sample, order and row, as the player
// must report them.
class ReferenceTicks {
public:
    ReferenceTicks(const std::string& file, const CardSound& sound, bool loop, std::uint64_t frames) {
        xmp_context context = xmp_create_context();
        EXPECT_EQ(xmp_load_module(context, file.c_str()), 0);
        int flags = 0;
        if (sound.format.channels == 1) flags |= XMP_FORMAT_MONO;
        if (sound.format.bits == 8) flags |= XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED;
        EXPECT_EQ(xmp_start_player(context, sound.format.rate, flags), 0);
        xmp_set_player(context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
        const int bytes_per_frame = sound.format.channels * sound.format.bits / 8;
        std::uint64_t first = 0;
        while (first < frames && xmp_play_frame(context) == 0) {
            xmp_frame_info info{};
            xmp_get_frame_info(context, &info);
            if (!loop && info.loop_count > 0) break;
            ticks_.push_back({first, {static_cast<std::uint8_t>(info.pos), static_cast<std::uint8_t>(info.row)}});
            first += static_cast<std::uint64_t>(info.buffer_size / bytes_per_frame);
        }
        end_ = first;
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);
    }

    // The tick holding this frame of the song; (0, 0) once the song has ended.
    MusicPosition at(std::uint64_t frame) const {
        if (frame >= end_) return {};
        MusicPosition found{};
        for (const Tick& tick : ticks_)
            if (tick.first <= frame) found = tick.position;
        return found;
    }

private:
    struct Tick {
        std::uint64_t first;
        MusicPosition position;
    };
    std::vector<Tick> ticks_;
    std::uint64_t end_ = 0;
};
