// The picture in the window: 4:3 with bars, the prescale chosen, and the prescale-then-filter
// scaler that gives the window its pixels.
#include "platform/present/picture_scaler.h"
#include "platform/present/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

TEST(WindowGeometry, PictureIsTheLargestCentred4To3Rectangle) {
    struct Case {
        int width, height;
        pc::PictureRect rect;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {1280, 1024, {0, 32, 1280, 960}},    // bars above and below
        {641, 480, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const pc::PictureRect rect = pc::picture_rect(c.width, c.height);
        EXPECT_EQ(rect.x, c.rect.x) << c.width << "x" << c.height;
        EXPECT_EQ(rect.y, c.rect.y) << c.width << "x" << c.height;
        EXPECT_EQ(rect.width, c.rect.width) << c.width << "x" << c.height;
        EXPECT_EQ(rect.height, c.rect.height) << c.width << "x" << c.height;
    }
}

TEST(WindowGeometry, WindowScaleFitsTheDesktopUpTo1280By960) {
    EXPECT_EQ(pc::automatic_window_scale(1920, 1080), 4);
    EXPECT_EQ(pc::automatic_window_scale(3840, 2160), 4);
    EXPECT_EQ(pc::automatic_window_scale(1280, 1000), 3);  // 960 leaves no room for the frame
    EXPECT_EQ(pc::automatic_window_scale(1024, 768), 3);
    EXPECT_EQ(pc::automatic_window_scale(800, 600), 2);
    EXPECT_EQ(pc::automatic_window_scale(320, 200), 1);
}

// Screenshots take the whole scale of the picture in the window, never below 1.
TEST(WindowGeometry, WholePictureScaleIsWhatThePictureHolds) {
    const int cases[][3] = {{640, 480, 2}, {1300, 980, 4}, {1000, 480, 2},
                            {639, 480, 1}, {200, 100, 1},  {1920, 1080, 4}};
    for (const auto& [width, height, scale] : cases)
        EXPECT_EQ(pc::whole_picture_scale(width, height), scale) << width << " x " << height;
}

TEST(WindowGeometry, PrescaleIsTheNearestWholeFactor) {
    EXPECT_EQ(pc::nearest_prescale(320, 200, 1280, 960), 4);
    EXPECT_EQ(pc::nearest_prescale(320, 200, 1440, 1080), 5);  // 4.5 rounds up
    EXPECT_EQ(pc::nearest_prescale(720, 400, 1280, 960), 2);
    EXPECT_EQ(pc::nearest_prescale(720, 400, 320, 240), 1);
}

// A native picture whose pixel (x, y) is unique: red x, green y, blue a checker.
std::vector<std::uint32_t> test_picture(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint32_t>((x & 0xFF) << 16 | y << 8 | ((x + y) % 2) * 0xFF);
    return pixels;
}

TEST(PictureScaler, AWholeFactorRepeatsPixels) {
    const std::vector<std::uint32_t> native = test_picture(16, 10);
    pc::PictureScaler scaler;
    scaler.configure(16, 10, 3, 48, 30);
    std::vector<std::uint32_t> out(48 * 30);
    scaler.scale(native, out.data(), 48);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(out[y * 48 + x], native[(y / 3) * 16 + x / 3]) << x << "," << y;
}

TEST(PictureScaler, TheStretchTo4To3BlendsOnlyAtPixelEdges) {
    // 320 x 200 at 4 times is 1280 x 800, filtered to 1280 x 960: columns stay exact, and each
    // row is a native row or lies between two neighbouring ones.
    const std::vector<std::uint32_t> native = test_picture(320, 200);
    pc::PictureScaler scaler;
    scaler.configure(320, 200, 4, 1280, 960);
    const int pitch = 1300;  // rows of a texture may be padded
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * 960), 0xDEADBEEF);
    scaler.scale(native, out.data(), pitch);
    int blended_rows = 0;
    for (int y = 0; y < 960; ++y) {
        const std::uint32_t* row = &out[static_cast<std::size_t>(y * pitch)];
        EXPECT_EQ(row[1280], 0xDEADBEEFu) << "wrote past the row at " << y;
        for (int x = 0; x < 1280; ++x)
            ASSERT_EQ(row[x] >> 16, static_cast<std::uint32_t>((x / 4) & 0xFF)) << x << "," << y;
        const std::uint32_t green = (row[0] >> 8) & 0xFF;
        const int native_row = static_cast<int>((y + 0.5) * 200 / 960);
        ASSERT_LE(static_cast<int>(green), std::min(native_row + 1, 199)) << y;
        ASSERT_GE(static_cast<int>(green), std::max(native_row - 1, 0)) << y;
        if (row[0] != native[static_cast<std::size_t>(green * 320)]) ++blended_rows;
    }
    EXPECT_GT(blended_rows, 0);
    EXPECT_LT(blended_rows, 960 / 3);  // most rows are plain copies: sharp, and cheap
    EXPECT_EQ(out[0], native[0]);
    EXPECT_EQ(out[static_cast<std::size_t>(959 * pitch + 1279)], native[199 * 320 + 319]);
}

// Into an output that still holds the last picture only the rows that change are written, and
// the result is the whole picture scaled afresh, blended edges of the changed rows included.
TEST(PictureScaler, OnlyTheRowsThatChangedAreWrittenAgain) {
    struct Case {
        int width, height;  // output: whole factor 4; 3, filtered down across columns; 4.8 rows
        std::vector<int> changed_rows;
    };
    const Case cases[] = {
        {1280, 960, {0, 77, 199}},
        {933, 700, {100, 101}},
        {1280, 960, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<std::uint32_t> native = test_picture(320, 200);
        pc::PictureScaler scaler;
        scaler.configure(320, 200, pc::nearest_prescale(320, 200, c.width, c.height), c.width, c.height);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.width * c.height));
        scaler.scale(native, out.data(), c.width, true);  // the first call writes everything
        for (const int y : c.changed_rows)
            for (int x = 0; x < 320; ++x) native[static_cast<std::size_t>(y * 320 + x)] ^= 0x808080;
        // Output rows far from every changed row are marked: a call that rewrites them shows.
        const auto far_from_changes = [&](int out_y) {
            const int native_y = out_y * 200 / c.height;
            for (const int y : c.changed_rows)
                if (std::abs(native_y - y) <= 2) return false;
            return true;
        };
        for (int y = 0; y < c.height; ++y)
            if (far_from_changes(y)) out[static_cast<std::size_t>(y * c.width)] = 0xDEADBEEF;
        scaler.scale(native, out.data(), c.width, true);

        pc::PictureScaler fresh;
        fresh.configure(320, 200, pc::nearest_prescale(320, 200, c.width, c.height), c.width, c.height);
        std::vector<std::uint32_t> expected(out.size());
        fresh.scale(native, expected.data(), c.width);
        for (int y = 0; y < c.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y * c.width);
            if (far_from_changes(y)) {
                ASSERT_EQ(out[row], 0xDEADBEEFu) << "row " << y << " written again";
                out[row] = expected[row];
            }
        }
        EXPECT_EQ(out, expected);
    }
}

// The scaler's picture worked out the long way: the native picture repeated `factor` times into
// a prescaled one, then each output pixel filtered linearly from it, first across and then down,
// with weights in 256ths and each 8-bit channel rounded down.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (((a >> shift) & 0xFF) * (256 - weight) + ((b >> shift) & 0xFF) * weight) >> 8;
        result |= channel << shift;
    }
    return result;
}

struct Sample {
    int left, right;
    std::uint32_t weight;
};

Sample sample(int i, int prescaled_size, int out_size) {
    const double centre = std::clamp((i + 0.5) * prescaled_size / out_size - 0.5, 0.0, prescaled_size - 1.0);
    const int left = static_cast<int>(centre);
    return {left, std::min(left + 1, prescaled_size - 1),
            static_cast<std::uint32_t>(std::lround((centre - left) * 256))};
}

std::vector<std::uint32_t> scaled_the_long_way(const std::vector<std::uint32_t>& native, int width, int height,
                                               int factor, int out_width, int out_height) {
    const int wide = width * factor, high = height * factor;
    std::vector<std::uint32_t> prescaled(static_cast<std::size_t>(wide * high));
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            prescaled[static_cast<std::size_t>(y * wide + x)] =
                native[static_cast<std::size_t>((y / factor) * width + x / factor)];
    std::vector<std::uint32_t> out(static_cast<std::size_t>(out_width * out_height));
    for (int y = 0; y < out_height; ++y) {
        const Sample down = sample(y, high, out_height);
        for (int x = 0; x < out_width; ++x) {
            const Sample across = sample(x, wide, out_width);
            const auto at = [&](int row, int column) {
                return prescaled[static_cast<std::size_t>(row * wide + column)];
            };
            const std::uint32_t upper = mix(at(down.left, across.left), at(down.left, across.right), across.weight);
            const std::uint32_t lower = mix(at(down.right, across.left), at(down.right, across.right), across.weight);
            out[static_cast<std::size_t>(y * out_width + x)] = mix(upper, lower, down.weight);
        }
    }
    return out;
}

// One native size into one output rectangle.
struct ScaleCase {
    int width, height, out_width, out_height;
};

// The scaler set for the case as the window sets it; gives the prescale factor it uses.
int configure_for(pc::PictureScaler& scaler, const ScaleCase& c) {
    const int factor = pc::nearest_prescale(c.width, c.height, c.out_width, c.out_height);
    scaler.configure(c.width, c.height, factor, c.out_width, c.out_height);
    return factor;
}

// The case as a test failure names it.
testing::Message name_of(const ScaleCase& c) {
    return testing::Message() << c.width << "x" << c.height << " to " << c.out_width << "x" << c.out_height;
}

// Every window size the picture may take, for both native sizes, into a padded output, and again
// after a frame in which some rows changed: the same pixels as the long way.
TEST(PictureScaler, EqualsTheLongWayAtEverySize) {
    const ScaleCase cases[] = {
        {320, 200, 640, 480}, {320, 200, 1280, 960}, {320, 200, 1600, 1200}, {320, 200, 960, 720},
        {320, 200, 320, 240}, {320, 200, 933, 700},  {320, 200, 2880, 2160}, {320, 200, 100, 75},
        {720, 400, 640, 480}, {720, 400, 1280, 960}, {720, 400, 1441, 1081}, {720, 400, 320, 240},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(name_of(c));
        std::vector<std::uint32_t> native = test_picture(c.width, c.height);
        pc::PictureScaler scaler;
        const int factor = configure_for(scaler, c);
        const int pitch = c.out_width + 3;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * c.out_height), 0xDEADBEEF);
        for (int frame = 0; frame < 2; ++frame) {
            scaler.scale(native, out.data(), pitch, true);
            const std::vector<std::uint32_t> expected =
                scaled_the_long_way(native, c.width, c.height, factor, c.out_width, c.out_height);
            for (int y = 0; y < c.out_height; ++y) {
                for (int x = 0; x < c.out_width; ++x)
                    ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + x)],
                              expected[static_cast<std::size_t>(y * c.out_width + x)])
                        << "frame " << frame << " at " << x << "," << y;
                ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + c.out_width)], 0xDEADBEEFu) << "past row " << y;
            }
            for (int y = 3; y < c.height; y += 7)
                for (int x = 0; x < c.width; ++x) native[static_cast<std::size_t>(y * c.width + x)] ^= 0x5A3C96;
        }
    }
}

// Rows told changed are rewritten and rows told unchanged are not looked at (the output keeps
// them even where the native row was altered behind the scaler's back); a call that compares
// after calls that were told finds every row anew, even one that is back as the last compared
// call saw it. Repeat and table paths, frame by frame.
TEST(PictureScaler, ToldRowsAreTheOnlyOnesRewritten) {
    const ScaleCase cases[] = {{320, 200, 640, 480}, {320, 200, 933, 700}, {720, 400, 1280, 960}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(name_of(c));
        std::vector<std::uint32_t> native = test_picture(c.width, c.height);
        pc::PictureScaler scaler;
        const int factor = configure_for(scaler, c);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.out_width * c.out_height));
        const auto expect_scaled = [&](const char* frame) {
            EXPECT_EQ(out, scaled_the_long_way(native, c.width, c.height, factor, c.out_width, c.out_height)) << frame;
        };
        const auto alter_row = [&](int y) {
            for (int x = 0; x < c.width; ++x) native[static_cast<std::size_t>(y * c.width + x)] ^= 0x3C5A96;
        };
        scaler.scale(native, out.data(), c.out_width, true);
        expect_scaled("first, compared");
        std::vector<std::uint8_t> told(static_cast<std::size_t>(c.height), 0);
        for (int y = 5; y < c.height; y += 11) {
            alter_row(y);
            told[static_cast<std::size_t>(y)] = 1;
        }
        scaler.scale(native, out.data(), c.out_width, true, told);
        expect_scaled("second, the altered rows told");
        const std::vector<std::uint32_t> before = out;
        alter_row(c.height / 2);
        std::fill(told.begin(), told.end(), 0);
        scaler.scale(native, out.data(), c.out_width, true, told);
        EXPECT_EQ(out, before) << "third, a row altered but told unchanged";
        alter_row(5);  // back as it was in the first frame, the last one compared
        scaler.scale(native, out.data(), c.out_width, true);
        expect_scaled("fourth, compared, a row back as in the first frame");
        alter_row(1);
        scaler.scale(native, out.data(), c.out_width, true);
        expect_scaled("fifth, compared");
    }
}

TEST(PictureScaler, AUniformPictureStaysUniformAtAnySize) {
    const std::vector<std::uint32_t> native(720 * 400, 0x00A05010);
    const int sizes[][2] = {{1280, 960}, {640, 480}, {1441, 1081}, {100, 75}};
    for (const auto& size : sizes) {
        pc::PictureScaler scaler;
        scaler.configure(720, 400, pc::nearest_prescale(720, 400, size[0], size[1]), size[0], size[1]);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size[0] * size[1]));
        scaler.scale(native, out.data(), size[0]);
        for (const std::uint32_t pixel : out) ASSERT_EQ(pixel, 0x00A05010u) << size[0] << "x" << size[1];
    }
}

}  // namespace
