// The generated picture archive: its size and layout, and what the program needs of each record.
#include "archive_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

class GeneratedArchive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream file(ARCHIVE_PATH, std::ios::binary);
        bytes = std::vector<std::uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static const std::uint8_t* palette(std::size_t k) { return bytes.data() + archive::record_offset(k); }
    static const std::uint8_t* image(std::size_t k) {
        return bytes.data() + archive::record_offset(k) + (k < archive::PICTURE_COUNT ? archive::PALETTE_SIZE : 0);
    }

    static std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> GeneratedArchive::bytes;

TEST_F(GeneratedArchive, HasTheExactSize) {
    EXPECT_EQ(bytes.size(), 387857u);
    EXPECT_EQ(archive::record_offset(5) + archive::IMAGE_SIZE, bytes.size());
}

TEST_F(GeneratedArchive, PalettesAreSixBitAndPicturesUseRichPalettes) {
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);
    for (std::size_t k = 0; k < archive::PICTURE_COUNT; ++k) {
        EXPECT_TRUE(std::all_of(palette(k), palette(k) + archive::PALETTE_SIZE, [](std::uint8_t c) { return c <= 63; }))
            << "picture " << k;
        if (k == 4) continue;  // the silhouette is a shape, its shading is never shown
        std::bitset<256> used;
        for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i) used.set(image(k)[i]);
        EXPECT_GE(used.count(), 200u) << "picture " << k;
    }
}

TEST_F(GeneratedArchive, PinnedPaletteEntries) {
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);
    // Picture 1: entry 255 is the white of the flash.
    EXPECT_EQ(std::vector<std::uint8_t>(palette(1) + 765, palette(1) + 768), (std::vector<std::uint8_t>{63, 63, 63}));
    // Entry 0 of pictures 0 to 3 is black: the screen shows it between the wipes, before the
    // dissolve and around the lens.
    for (int picture = 0; picture < 4; ++picture)
        EXPECT_EQ(std::vector<std::uint8_t>(palette(picture), palette(picture) + 3),
                  (std::vector<std::uint8_t>{0, 0, 0}))
            << "picture " << picture;
}

TEST_F(GeneratedArchive, SilhouetteFramesAnEmptyWindow) {
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);
    const std::uint8_t* frame = image(4);
    std::size_t stone = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool in_window = x >= 32 && x <= 287 && y >= 36 && y <= 163;
            if (in_window)
                ASSERT_EQ(frame[y * 320 + x], 0) << "at " << x << ", " << y;
            else {
                ++outside;
                stone += frame[y * 320 + x] != 0;
            }
        }
    // The frame closes around the window on all four sides.
    for (const auto& [x, y] : {std::pair{31, 100}, std::pair{288, 100}, std::pair{160, 35}, std::pair{160, 164}})
        EXPECT_NE(frame[y * 320 + x], 0) << "at " << x << ", " << y;
    EXPECT_GT(stone, outside / 2);
}

TEST_F(GeneratedArchive, MaskUsesEveryStep) {
    ASSERT_EQ(bytes.size(), archive::ARCHIVE_SIZE);
    std::vector<int> count(256, 0);
    for (std::size_t i = 0; i < archive::IMAGE_SIZE; ++i) ++count[image(5)[i]];
    for (int v = 0; v < 256; ++v) EXPECT_GT(count[static_cast<std::size_t>(v)], 0) << "no pixel changes at step " << v;
}

}  // namespace
