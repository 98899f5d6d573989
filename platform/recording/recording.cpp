// The choice of recorder by the target's extension.
#include "platform/recording/recording.h"

#include "platform/recording/recording_target.h"
#include "platform/recording/sound_recorder.h"
#include "platform/recording/video_recorder.h"

#include <stdexcept>

namespace pc {

std::unique_ptr<Recording> make_recording(const MachineOptions& options) {
    const std::optional<RecordingKind> kind = recording_kind(options.record_file);
    if (options.video != VideoPreset::native && kind && *kind != RecordingKind::mp4)
        throw std::runtime_error("cannot record into " + options.record_file +
                                 ": --video is for .mp4 (the lossless .mkv keeps the native size and every frame; "
                                 "a sound file has no picture)");
    // A name of no known kind is refused by the video's target.
    if (!kind || !sound_alone(*kind))
        return std::make_unique<VideoRecorder>(options.record_file, options.video, options.expected_frames);
    return std::make_unique<SoundRecorder>(options.record_file, SoundTags{options.title, options.artist, {}},
                                           options.expected_frames);
}

}  // namespace pc
