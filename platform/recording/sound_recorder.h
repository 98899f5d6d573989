// Recording the sound of a whole run alone: .wav (PCM exactly as rendered), .flac (lossless) or
// .ogg (Vorbis), with the title, the artist and a chapter where each piece of music starts. The
// frames are only counted, so the run goes as fast as its sound renders. The sound waits in an
// unnamed file beside the target until the run ends, then is written into the target's partial
// file, which gets its name only once complete; however the recording ends short, nothing of it
// is left behind.
#pragma once

#include "platform/recording/recording.h"
#include "platform/recording/recording_target.h"
#include "platform/recording/sound_tags.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace pc {

class SoundRecorder final : public Recording {
public:
    // Checks that ffmpeg can be run where the format needs it and that `file` can be written (see
    // RecordingTarget); throws std::runtime_error with a one-line reason if not. `tags` gives the
    // title and the artist; `expected_frames` (0: unknown) is about how long the run will be.
    SoundRecorder(std::string file, SoundTags tags, std::uint32_t expected_frames);
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void add_frame(const VgaState& state) override;
    void set_sound_format(const AudioFormat& format) override;
    void add_sound(const std::uint8_t* bytes, std::size_t size) override;
    void mark_chapter(std::uint64_t frame, std::string_view name) override;
    // Encodes the sound into the file and names it; throws std::runtime_error. After a failure
    // (reported by the throw) the recording is dropped and this does nothing.
    void finish() override;

private:
    void encode_with_ffmpeg();
    [[noreturn]] void fail(const std::string& reason);

    RecordingTarget target_;
    SoundTags tags_;
    std::uint32_t expected_frames_;
    std::chrono::steady_clock::time_point started_;  // at the first frame
    std::uint32_t frames_ = 0;
    AudioFormat format_{};
    int sound_ = -1;  // the PCM as rendered, in an unnamed file beside the target
    std::uint64_t sound_bytes_ = 0;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace pc
