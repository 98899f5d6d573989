// The module renderer: libxmp plays one tick at a time; each tick's samples are handed out as the
// device asks for them, and the tick's order and row are kept with the index of its first sample.
#include "demo/music/module_renderer.h"

#include "platform/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int SOUND_BLASTER_RATE = 22050;
constexpr int ULTRASOUND_RATE = 44100;
constexpr int XMP_UNITY_VOLUME = 100;  // XMP_PLAYER_VOLUME is linear, 100 is unity

// What is left of an open file from where it stands; empty when a read fails. Read straight
// into the buffer, sized from the file's length: no chunk on the stack.
std::vector<std::uint8_t> read_whole(int descriptor) {
    struct stat status {};
    const std::size_t expected =
        ::fstat(descriptor, &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    std::vector<std::uint8_t> bytes(expected + 1);  // one more: the end is seen without growing
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(2 * bytes.size());
        const ssize_t delivered = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (delivered < 0 && errno == EINTR) continue;
        if (delivered < 0) return {};
        if (delivered == 0) break;
        got += static_cast<std::size_t>(delivered);
    }
    bytes.resize(got);
    return bytes;
}

int xmp_format_flags(const pc::AudioFormat& format) {
    int flags = 0;
    if (format.channels == 1) flags |= XMP_FORMAT_MONO;
    if (format.bits == 8) flags |= XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED;
    return flags;
}

}  // namespace

bool card_sound(std::uint16_t card, CardSound& sound) {
    switch (card) {
    case CARD_SOUND_BLASTER:
    case CARD_SOUND_BLASTER_PRO: sound = {{SOUND_BLASTER_RATE, 1, 8}, XMP_INTERP_NEAREST}; return true;
    case CARD_GRAVIS_ULTRASOUND: sound = {{ULTRASOUND_RATE, 2, 16}, XMP_INTERP_SPLINE}; return true;
    default: return false;
    }
}

ModuleRenderer::ModuleRenderer(const CardSound& sound)
    : sound_(sound),
      bytes_per_frame_(static_cast<std::size_t>(sound.format.channels * sound.format.bits / 8)),
      silence_(sound.format.bits == 8 ? 0x80 : 0x00),
      context_(xmp_create_context()) {}

ModuleRenderer::~ModuleRenderer() {
    release();
    xmp_free_context(context_);
}

bool ModuleRenderer::load(const char* file_name) {
    release();
    if (file_name == nullptr || *file_name == '\0') return false;
    // The loader's own open() would wait for good on a FIFO that has no writer.
    const pc::InputFile file(file_name);
    if (file.kind() != pc::InputFile::Kind::regular) return false;
    // The file read whole through this one opening and parsed from memory: the loader's own
    // opening would read it again in small pieces, seeking back and forth as it tries each
    // format. It unpacks a packed module only from the file itself.
    const std::vector<std::uint8_t> bytes = read_whole(file.descriptor());
    loaded_ =
        !bytes.empty() && xmp_load_module_from_memory(context_, bytes.data(), static_cast<long>(bytes.size())) == 0;
    if (!loaded_) loaded_ = xmp_load_module(context_, file_name) == 0;
    return loaded_;
}

void ModuleRenderer::release() {
    stop();
    if (loaded_) xmp_release_module(context_);
    loaded_ = false;
}

bool ModuleRenderer::start(bool loop) {
    stop();
    if (!loaded_ || xmp_start_player(context_, sound_.format.rate, xmp_format_flags(sound_.format)) != 0) return false;
    // The player takes its settings only once started. A "M.K." module whose restart byte is not
    // 127 is taken for a Noisetracker one, which ignores tempo commands: play it as ProTracker.
    xmp_set_player(context_, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    xmp_set_player(context_, XMP_PLAYER_INTERP, sound_.interpolation);
    playing_ = true;
    loop_ = loop;
    set_volume(volume_);
    return true;
}

std::string ModuleRenderer::module_name() const {
    if (!loaded_) return {};
    xmp_module_info info{};
    xmp_get_module_info(context_, &info);
    return info.mod ? info.mod->name : "";
}

void ModuleRenderer::set_volume(unsigned volume) {
    volume_ = std::min(volume, MAX_VOLUME);
    if (playing_)
        xmp_set_player(context_, XMP_PLAYER_VOLUME,
                       static_cast<int>(volume_) * XMP_UNITY_VOLUME / static_cast<int>(MAX_VOLUME));
}

void ModuleRenderer::stop() {
    if (playing_) {
        xmp_end_player(context_);
        mark({});
    }
    playing_ = false;
    pending_ = nullptr;
    pending_bytes_ = 0;
}

void ModuleRenderer::render(std::uint8_t* out, std::size_t frames) {
    std::size_t bytes = frames * bytes_per_frame_;
    while (bytes > 0) {
        if (pending_bytes_ == 0 && !(playing_ && render_tick())) {
            std::memset(out, silence_, bytes);
            frames_rendered_ += bytes / bytes_per_frame_;
            return;
        }
        const std::size_t taken = std::min(bytes, pending_bytes_);
        std::memcpy(out, pending_, taken);
        out += taken;
        bytes -= taken;
        pending_ += taken;
        pending_bytes_ -= taken;
        frames_rendered_ += taken / bytes_per_frame_;
    }
}

bool ModuleRenderer::render_tick() {
    xmp_frame_info info{};
    if (xmp_play_frame(context_) != 0) {
        stop();
        return false;
    }
    xmp_get_frame_info(context_, &info);
    // A song that came to its end has gone back to its restart position; without looping it ends.
    if (!loop_ && info.loop_count > 0) {
        stop();
        return false;
    }
    mark({static_cast<std::uint8_t>(info.pos), static_cast<std::uint8_t>(info.row)});
    pending_ = static_cast<const std::uint8_t*>(info.buffer);
    pending_bytes_ = static_cast<std::size_t>(info.buffer_size);
    return pending_bytes_ > 0;
}

void ModuleRenderer::mark(MusicPosition position) {
    newest_mark_ = (newest_mark_ + 1) % TICK_MARKS;
    marks_[newest_mark_] = {frames_rendered_, position};
    mark_count_ = std::min(mark_count_ + 1, TICK_MARKS);
}

MusicPosition ModuleRenderer::position_at(std::uint64_t frame) const {
    std::size_t index = newest_mark_;
    for (std::size_t seen = 1; seen < mark_count_ && marks_[index].first_frame > frame; ++seen)
        index = (index + TICK_MARKS - 1) % TICK_MARKS;
    return marks_[index].position;
}
