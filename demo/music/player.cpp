// The module player on the sound device: the device's source renders the module, and the
// position reported is that of the tick holding the last sample the listener has heard.
#include "demo/music/player.h"

#include "demo/music/module_renderer.h"
#include "platform/audio.h"

#include <memory>

namespace {

// Created by a successful player_init, gone after player_shutdown.
std::unique_ptr<ModuleRenderer> renderer;

// Holds the device's lock while the renderer is changed.
class AudioLock {
public:
    AudioLock() { pc::lock_audio(); }
    ~AudioLock() { pc::unlock_audio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace

bool player_init(std::uint16_t card, std::uint16_t, std::uint8_t, std::uint8_t) {
    player_shutdown();
    CardSound sound{};
    if (!card_sound(card, sound)) return false;
    auto fresh = std::make_unique<ModuleRenderer>(sound);
    ModuleRenderer* source = fresh.get();
    if (!pc::open_audio(sound.format, [source](std::uint8_t* out, std::size_t frames) { source->render(out, frames); }))
        return false;
    AudioLock lock;
    renderer = std::move(fresh);
    return true;
}

std::uint16_t player_memory_top() { return 0; }

bool player_load_module(const char* file_name) {
    if (!renderer) return false;
    AudioLock lock;
    return renderer->load(file_name);
}

void player_start(bool loop) {
    if (!renderer) return;
    AudioLock lock;
    // A recording of the sound marks a chapter here, named after the module.
    if (renderer->start(loop)) pc::mark_sound_chapter(renderer->module_name());
}

void player_set_volume(unsigned volume) {
    if (!renderer) return;
    AudioLock lock;
    renderer->set_volume(volume);
}

MusicPosition player_get_position() {
    if (!renderer) return {};
    const std::uint64_t heard = pc::audio_frames_heard();
    if (heard == 0) return {};
    AudioLock lock;
    return renderer->position_at(heard - 1);
}

void player_shutdown() {
    if (!renderer) return;
    pc::close_audio();
    renderer.reset();
}
