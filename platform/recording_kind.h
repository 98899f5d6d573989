// What a recording's file name asks for, by its extension in any case: a video with its sound
// (.mp4, or lossless .mkv) or the sound alone (.flac, .wav, .ogg).
#pragma once

#include <optional>
#include <string_view>

namespace pc {

enum class RecordingKind { mp4, mkv, flac, wav, ogg };

// Nothing when the extension is none of them.
std::optional<RecordingKind> recording_kind(std::string_view file);

inline bool sound_alone(RecordingKind kind) { return kind != RecordingKind::mp4 && kind != RecordingKind::mkv; }

}  // namespace pc
