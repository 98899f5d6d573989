// The frames every scene shares, the frame clock, the palette output and the Escape test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t FRAME_WIDTH = 320;
inline constexpr std::size_t FRAME_HEIGHT = 200;
inline constexpr std::size_t FRAME_SIZE = FRAME_WIDTH * FRAME_HEIGHT;  // pixel (x, y) at 320 y + x
inline constexpr std::size_t PALETTE_SIZE = 768;                       // 256 entries of R, G, B

using Frame = std::span<std::uint8_t, FRAME_SIZE>;
using ConstFrame = std::span<const std::uint8_t, FRAME_SIZE>;
using FrameStorage = std::array<std::uint8_t, FRAME_SIZE>;
using Palette = std::array<std::uint8_t, PALETTE_SIZE>;

// A Palette followed by an image: one block of 64768 bytes, as the picture archive stores a
// record. The lens uses the first 64000 bytes of the block as a scratch frame.
struct PictureBuffer {
    static constexpr std::size_t SIZE = PALETTE_SIZE + FRAME_SIZE;
    std::array<std::uint8_t, SIZE> storage{};

    std::uint8_t* palette() { return storage.data(); }
    Frame image() { return Frame(storage.data() + PALETTE_SIZE, FRAME_SIZE); }
    Frame scratch() { return Frame(storage.data(), FRAME_SIZE); }
};

// The Screen: display memory of mode 0x13.
Frame screen();
// The BackBuffer: an off-screen frame, zero at start.
extern FrameStorage back_buffer;
// The PictureBuffer, zero at start, filled by the picture archive reader.
extern PictureBuffer picture_buffer;

// Returns at the start of the next vertical retrace; called during a retrace it waits for the
// following one, so each call marks exactly one frame.
void wait_retrace();
// Writes `count` entries of R, G, B to the DAC from entry `first` on; does not wait.
void set_palette(std::uint8_t first, int count, const std::uint8_t* entries);
void set_colour(std::uint8_t entry, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// True while the keyboard data port holds the Escape press code.
bool escape_pressed();

// Whole frames filled or copied.
void fill_frame(Frame frame, std::uint8_t value);
void copy_frame(Frame destination, ConstFrame source);
// Runs of whole rows, as the wipes move them.
void fill_rows(Frame frame, int first_row, int rows, std::uint8_t value);
void copy_rows(Frame destination, ConstFrame source, int first_row, int rows);
