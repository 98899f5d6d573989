// Small picture archives for tests: five pictures with palettes and a mask, each byte a known
// function of its record and position, so that a test can tell what it sees.
#pragma once

#include <cstdint>
#include <string>

// Palette byte i of picture k, and image byte p of record k (record 5 is the mask).
std::uint8_t fixture_palette_byte(int k, int i);
std::uint8_t fixture_image_byte(int k, int p);

// Writes `vorn` with records 0..5 as above, cut to `size` bytes (the full archive is 387857).
void write_fixture_archive(const std::string& file, std::size_t size = 387857);
