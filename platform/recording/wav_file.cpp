// The chunks of a WAVE file: fmt, data, then cue and the labels of the cue points, then INFO.
#include "platform/recording/wav_file.h"

#include <sys/sendfile.h>
#include <unistd.h>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace pc {
namespace {

// write_wav puts the file out front to back in one pass: a head of fixed length, the PCM moved
// from its own descriptor, then the tail of cue points, labels and tags. No size is patched in
// afterwards, so the RIFF size must be known before the first byte; wav_file_size gets it by
// building the same tail that is written later. Chunks gathers head and tail in memory, while the
// PCM goes past it.
static_assert(std::endian::native == std::endian::little, "the sound is copied as it is: WAVE words are little-endian");

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint32_t FMT_BYTES = 16;
constexpr std::uint32_t CUE_POINT_BYTES = 24;

// Sizes are not worked out here: the caller states each chunk's size before appending its
// contents, so the two must be changed together.
class Chunks {
public:
    void word(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void dword(std::uint32_t value) {
        word(static_cast<std::uint16_t>(value));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    // The array of five admits a four-letter literal with its ending zero, which is left out of
    // the copy.
    void id(const char (&four)[5]) { bytes_.insert(bytes_.end(), four, four + 4); }
    // A zero-ended text padded to an even size, as the INFO and label chunks hold it.
    void text(const std::string& value) {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        bytes_.push_back(0);
        // The parity is that of the whole buffer, which works because everything else appended is
        // two or four bytes long, so each text starts at an even offset.
        if (bytes_.size() % 2) bytes_.push_back(0);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Counts the ending zero but not the pad: "ab" gives 3, which padded() makes 4.
std::uint32_t text_bytes(const std::string& value) { return static_cast<std::uint32_t>(value.size() + 1); }
std::uint32_t padded(std::uint32_t size) { return size + size % 2; }

// Everything after the data: the cue points with their labels (when there are chapters) and the
// INFO list with the title and the artist.
Chunks tail_chunks(const SoundTags& tags) {
    Chunks chunks;
    if (!tags.chapters.empty()) {
        const auto count = static_cast<std::uint32_t>(tags.chapters.size());
        chunks.id("cue ");
        // Four bytes for the count, then the points: two chapters give 4 + 24 * 2 = 52.
        chunks.dword(4 + CUE_POINT_BYTES * count);
        chunks.dword(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto frame = static_cast<std::uint32_t>(tags.chapters[i].frame);
            // Numbered from 1; the label written below must carry the same number to belong to
            // this point.
            chunks.dword(i + 1);
            chunks.dword(frame);
            chunks.id("data");
            // Chunk start and block start stay zero, as there is a single data chunk of
            // uncompressed sound.
            chunks.dword(0);
            chunks.dword(0);
            chunks.dword(frame);
        }
        // Starts with the four bytes of "adtl"; each label then adds its 8-byte header and its
        // padded contents, so "ab" adds 8 + padded(4 + 3) = 16.
        std::uint32_t labels = 4;
        for (const SoundChapter& chapter : tags.chapters) labels += 8 + padded(4 + text_bytes(chapter.name));
        chunks.id("LIST");
        chunks.dword(labels);
        chunks.id("adtl");
        for (std::uint32_t i = 0; i < count; ++i) {
            chunks.id("labl");
            // The label's own size leaves out the pad, 7 for "ab", though the list's size above
            // includes it.
            chunks.dword(4 + text_bytes(tags.chapters[i].name));
            chunks.dword(i + 1);
            chunks.text(tags.chapters[i].name);
        }
    }
    chunks.id("LIST");
    // An empty title or artist still takes two bytes, its zero and the pad, so with both empty
    // this is 4 + 10 + 10 = 24.
    chunks.dword(4 + 8 + padded(text_bytes(tags.title)) + 8 + padded(text_bytes(tags.artist)));
    chunks.id("INFO");
    chunks.id("INAM");
    chunks.dword(text_bytes(tags.title));
    chunks.text(tags.title);
    chunks.id("IART");
    chunks.dword(text_bytes(tags.artist));
    chunks.text(tags.artist);
    return chunks;
}

// RIFF header, fmt header and contents, data header: 44 bytes, which must match what write_wav
// puts into its head.
constexpr std::uint64_t HEAD_BYTES = 12 + 8 + FMT_BYTES + 8;

void write_all(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so a reason is supplied; it also keeps the loop
        // from spinning.
        if (written <= 0) throw std::runtime_error(std::strerror(written < 0 ? errno : ENOSPC));
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

std::uint64_t wav_file_size(std::uint64_t pcm_bytes, const SoundTags& tags) {
    return HEAD_BYTES + pcm_bytes + pcm_bytes % 2 + tail_chunks(tags).size();
}

void write_wav(int fd, const AudioFormat& format, int pcm, std::uint64_t pcm_bytes, const SoundTags& tags) {
    // Bytes of one sample across the channels: 2 channels of 16 bits give 4.
    const auto block = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    Chunks head;
    head.id("RIFF");
    // The RIFF size does not count its own id and size field, hence the 8 less.
    head.dword(static_cast<std::uint32_t>(wav_file_size(pcm_bytes, tags) - 8));
    head.id("WAVE");
    head.id("fmt ");
    head.dword(FMT_BYTES);
    head.word(FORMAT_PCM);
    head.word(static_cast<std::uint16_t>(format.channels));
    head.dword(static_cast<std::uint32_t>(format.rate));
    head.dword(static_cast<std::uint32_t>(format.rate) * block);
    head.word(block);
    head.word(static_cast<std::uint16_t>(format.bits));
    head.id("data");
    head.dword(static_cast<std::uint32_t>(pcm_bytes));
    write_all(fd, head.bytes().data(), head.size());

    off_t offset = 0;
    for (std::uint64_t left = pcm_bytes; left > 0;) {
        // With an offset given, sendfile reads from there, not from the descriptor's own position,
        // and advances the offset itself; one call may send less than asked.
        const ssize_t sent = sendfile(fd, pcm, &offset, left);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) throw std::runtime_error(std::strerror(sent < 0 ? errno : ENOSPC));
        left -= static_cast<std::uint64_t>(sent);
    }
    // A chunk of odd size is followed by a pad byte.
    const std::uint8_t pad = 0;
    if (pcm_bytes % 2) write_all(fd, &pad, 1);
    const Chunks tail = tail_chunks(tags);
    write_all(fd, tail.bytes().data(), tail.size());
}

}  // namespace pc
