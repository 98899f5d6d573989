// Renders a module with libxmp tick by tick into the sound device's buffers and remembers which
// order and row each tick played, so the position of any sample handed out can be looked up.
#pragma once

#include "demo/music/player.h"
#include "platform/audio.h"

#include <xmp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The device format and the mixer's interpolation that a sound card gives the music.
struct CardSound {
    pc::AudioFormat format;
    int interpolation;  // XMP_INTERP_*
};

// Sound Blaster (1, 2): 22050 Hz mono 8-bit unsigned, no interpolation. Gravis UltraSound (3):
// 44100 Hz stereo 16-bit, spline interpolation. False for any other card code.
bool card_sound(std::uint16_t card, CardSound& sound);

inline constexpr unsigned MAX_VOLUME = 64;

class ModuleRenderer {
public:
    explicit ModuleRenderer(const CardSound& sound);
    ~ModuleRenderer();
    ModuleRenderer(const ModuleRenderer&) = delete;
    ModuleRenderer& operator=(const ModuleRenderer&) = delete;

    // Stops and releases what plays, then loads the file of exactly this name.
    bool load(const char* file_name);
    // Stops and releases the module; the output is silence from the next frame on.
    void release();
    // Plays the loaded module from order 0 at default speed and tempo; false when none is loaded.
    // With `loop` the song goes on at its restart position, without it stops at its end.
    bool start(bool loop);
    // The title the loaded module gives itself; empty when none is loaded.
    std::string module_name() const;
    // Master volume 0..64, above 64 as 64; from the next tick rendered on.
    void set_volume(unsigned volume);

    // Fills `frames` sample frames: the playing module, or silence.
    void render(std::uint8_t* out, std::size_t frames);
    // Sample frames handed out since construction.
    std::uint64_t frames_rendered() const { return frames_rendered_; }
    // The order and row of the tick that held sample frame `frame` (counted as frames_rendered);
    // (0, 0) for silence. A frame older than the remembered ticks gets the oldest one remembered.
    MusicPosition position_at(std::uint64_t frame) const;

private:
    struct TickMark {
        std::uint64_t first_frame;
        MusicPosition position;
    };
    // Enough ticks to cover any device buffer: the shortest tick is 1/102 s (255 beats per minute).
    static constexpr std::size_t TICK_MARKS = 256;

    void stop();
    bool render_tick();
    void mark(MusicPosition position);

    CardSound sound_;
    std::size_t bytes_per_frame_;
    std::uint8_t silence_;
    xmp_context context_;
    bool loaded_ = false;
    bool playing_ = false;
    bool loop_ = false;
    unsigned volume_ = MAX_VOLUME;

    // What is left of the last tick libxmp rendered (its buffer lives until the next tick).
    const std::uint8_t* pending_ = nullptr;
    std::size_t pending_bytes_ = 0;

    std::uint64_t frames_rendered_ = 0;
    std::array<TickMark, TICK_MARKS> marks_{};
    std::size_t newest_mark_ = 0;
    std::size_t mark_count_ = 1;  // marks_[0]: silence from frame 0
};
