// Scales the display's native picture to the window's 4:3 rectangle: a whole-number prescale by
// pixel repetition, then linear filtering of that to the exact size. Done in tables, so rows and
// columns that fall inside one native pixel are plain copies and only pixel edges are blended;
// rows of the picture that did not change since the last frame need not be written again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pc {

class PictureScaler {
public:
    // Readies the tables for a native_width x native_height picture prescaled `factor` times and
    // filtered to out_width x out_height.
    void configure(int native_width, int native_height, int factor, int out_width, int out_height);

    // Scales `native` (0x00RRGGBB) into `out`, whose rows are `out_pitch` pixels apart. With
    // `out_holds_last`, `out` still holds what the last call wrote there: only the rows that
    // differ are written. Which native rows differ from the last call's is found by comparing
    // them, or told in `changed_rows` (one entry a native row, nonzero: changed), as a renderer
    // that knows it says; rows told unchanged must be the last call's.
    void scale(std::span<const std::uint32_t> native, std::uint32_t* out, int out_pitch, bool out_holds_last = false,
               std::span<const std::uint8_t> changed_rows = {});

private:
    // One output column or row: the two native pixels it lies between and the weight of the
    // second, 0 to 256.
    struct Tap {
        int first;
        int second;
        std::uint32_t weight;
    };
    static std::vector<Tap> taps(int native_size, int factor, int out_size);
    // Native row y widened to the output width into its wide row.
    void widen_row(const std::uint32_t* source, std::uint32_t* wide) const;

    int native_width_ = 0;
    int native_height_ = 0;
    int out_width_ = 0;
    int repeat_ = 0;  // columns that are each native pixel `repeat_` times over; 0: use the table
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<int> blended_columns_;      // the columns that are not plain copies
    std::vector<std::uint32_t> wide_rows_;  // each native row scaled to the output width (table only)
    std::vector<std::uint32_t> blended_;    // a blend of two native rows, before widening
    std::vector<std::uint32_t> last_;       // the native picture of the last call, where last_holds_
    bool last_holds_ = false;               // false after a call that was told the changed rows
    std::vector<bool> changed_rows_;        // the native rows that differ from the last call's
    bool configured_anew_ = true;
};

// The whole-number prescale nearest to the scale from native to rect (at least 1).
int nearest_prescale(int native_width, int native_height, int rect_width, int rect_height);

}  // namespace pc
