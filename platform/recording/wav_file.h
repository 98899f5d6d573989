// Writing a RIFF WAVE file: PCM as rendered (8-bit unsigned or 16-bit signed little-endian), the
// title and artist in its INFO list, and a labelled cue point where each chapter starts.
#pragma once

#include "platform/audio.h"
#include "platform/recording/sound_tags.h"

#include <cstdint>

namespace pc {

// The size of the file write_wav writes.
std::uint64_t wav_file_size(std::uint64_t pcm_bytes, const SoundTags& tags);
// Writes the file into `fd` (from its start) with the `pcm_bytes` bytes of PCM that `pcm` holds;
// throws std::runtime_error with the system's reason when a write fails.
void write_wav(int fd, const AudioFormat& format, int pcm, std::uint64_t pcm_bytes, const SoundTags& tags);

}  // namespace pc
