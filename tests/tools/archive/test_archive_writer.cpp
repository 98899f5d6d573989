// The archive writer's layout: header, five palette + image records, the mask, nothing after.
#include "archive_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// Pictures whose every byte tells which record and which place it came from.
archive::Pictures marked_pictures() {
    archive::Pictures pictures{};
    for (std::size_t k = 0; k < archive::PICTURE_COUNT; ++k) {
        // The remainder keeps each component in 0..63, since the writer refuses 64 and above.
        // Picture 1 starts at 7, picture 2 at 14.
        for (std::size_t i = 0; i < archive::PALETTE_SIZE; ++i)
            pictures[k].palette[i] = static_cast<std::uint8_t>((k * 7 + i) % 64);
        // The cast wraps at 256. The five images start with 0, 40, 80, 120 and 160, so two swapped
        // records differ from their first byte.
        for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i)
            pictures[k].image[i] = static_cast<std::uint8_t>(k * 40 + i * 3);
    }
    return pictures;
}

archive::Image marked_mask() {
    archive::Image mask{};
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i) mask[i] = static_cast<std::uint8_t>(i * 5 + 1);
    return mask;
}

TEST(ArchiveWriter, RecordsSitAtTheirOffsets) {
    EXPECT_EQ(archive::ARCHIVE_SIZE, 387857u);
    // After 17 header bytes the records lie 64768 apart, a 768-byte palette plus a 64000-byte
    // image. The sixth offset, 17 + 5 * 64768 = 323857, is the mask's; its 64000 bytes end at
    // 387857.
    const std::size_t expected_offsets[] = {17, 64785, 129553, 194321, 259089, 323857};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(archive::record_offset(k), expected_offsets[k]);

    const archive::Pictures pictures = marked_pictures();
    const archive::Image mask = marked_mask();
    const std::vector<std::uint8_t> bytes = archive::archive_bytes(pictures, mask);
    // Must stop the test on a mismatch, because the comparisons below read up to the last offset
    // without checking bounds.
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);
    EXPECT_TRUE(std::equal(archive::HEADER_SIGNATURE.begin(), archive::HEADER_SIGNATURE.end(), bytes.begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    for (std::size_t k = 0; k < archive::PICTURE_COUNT; ++k) {
        const auto record = bytes.begin() + static_cast<std::ptrdiff_t>(archive::record_offset(k));
        EXPECT_TRUE(std::equal(pictures[k].palette.begin(), pictures[k].palette.end(), record)) << "palette " << k;
        EXPECT_TRUE(std::equal(pictures[k].image.begin(), pictures[k].image.end(),
                               record + static_cast<std::ptrdiff_t>(archive::PALETTE_SIZE)))
            << "image " << k;
    }
    // The offset is written out, so this check does not lean on record_offset().
    EXPECT_TRUE(std::equal(mask.begin(), mask.end(), bytes.begin() + 323857));
}

TEST(ArchiveWriter, RefusesPaletteComponentsAboveSixBits) {
    archive::Pictures pictures = marked_pictures();
    // The smallest value that needs a seventh bit, in the last component of the fourth palette: a
    // check that covers only the first picture or stops early would miss it.
    pictures[3].palette[767] = 64;
    EXPECT_THROW(archive::archive_bytes(pictures, marked_mask()), std::invalid_argument);
}

TEST(ArchiveWriter, WritesTheFileAndReportsAFolderItCannotWrite) {
    // The pid keeps this run apart from the same test running at once in the shuffled program.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("archive_writer_test_vorn_" + std::to_string(::getpid()));
    archive::write_archive(path.string(), marked_pictures(), marked_mask());
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // EXPECT rather than ASSERT, so the temporary file is removed even when the size is wrong.
    EXPECT_EQ(written.size(), archive::ARCHIVE_SIZE);
    std::filesystem::remove(path);

    // The pictures are valid, so only the path can cause the throw.
    EXPECT_THROW(archive::write_archive("/nonexistent-folder/vorn", marked_pictures(), marked_mask()),
                 std::runtime_error);
}

}  // namespace
