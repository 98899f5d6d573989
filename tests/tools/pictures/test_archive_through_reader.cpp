// The generated archive read back through the program's own reader, record by record.
#include "archive_writer.h"
#include "demo/video/frame.h"
#include "demo/video/picture_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(GeneratedArchiveThroughReader, EveryRecordArrivesWhole) {
    std::ifstream file(ARCHIVE_PATH, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);

    // The program reads `vorn` from its current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(ARCHIVE_PATH).parent_path());
    for (std::uint8_t k = 0; k < archive::PICTURE_COUNT; ++k) {
        load_picture(k);
        const auto record = bytes.begin() + static_cast<std::ptrdiff_t>(archive::record_offset(k));
        EXPECT_TRUE(std::equal(picture_buffer.storage.begin(), picture_buffer.storage.end(), record))
            << "record " << +k;
    }
    // The mask replaces the image and leaves the palette of the picture read before it.
    load_picture(3);
    load_picture_image(5);
    const auto mask = bytes.begin() + static_cast<std::ptrdiff_t>(archive::record_offset(5));
    const auto palette_3 = bytes.begin() + static_cast<std::ptrdiff_t>(archive::record_offset(3));
    EXPECT_TRUE(std::equal(picture_buffer.image().begin(), picture_buffer.image().end(), mask));
    EXPECT_TRUE(
        std::equal(picture_buffer.storage.begin(), picture_buffer.storage.begin() + archive::PALETTE_SIZE, palette_3));
    std::filesystem::current_path(previous);
}

}  // namespace
