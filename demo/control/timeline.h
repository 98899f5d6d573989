// The fixed sequence of scenes, tied to the music's orders.
#pragma once

#include "demo/video/block_font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The closing text, drawn from row 30 down while the background fades.
inline constexpr std::size_t CLOSING_TEXT_ROW = 30;
inline constexpr Text<8> CLOSING_TEXT =
    make_text(" NOT ORIGINAL   ", " NOT DESIGNED   ", " NOT EXCEPTIONAL", " NOT POWERFUL   ", " NOT HUGE       ",
              "      ...       ", " BUT IT IS ONLY ", " OUR FIRST DEMO ");

// About how many frames the whole show lasts with the data files the build makes; it follows the
// music, so it only tells a recording's progress line roughly how much is left.
inline constexpr std::uint32_t SHOW_FRAMES_ABOUT = 11611;

// The show's chapters, the scenes as the timeline begins them, in their order. Where each begins
// is what the show itself tells as it runs (pc::begin_chapter), so it follows the music.
inline constexpr std::array<std::string_view, 11> CHAPTER_NAMES = {
    "title", "lake", "towers", "credits", "tunnel", "dissolve", "lens", "logo", "rotozoom", "greetings", "closing",
};

// Runs the whole show from the first picture to the final hold; ends in quit_demo. The scenes'
// state that lasts for the whole run starts afresh first, so each call plays the same show.
[[noreturn]] void run_timeline();

// The name of the timeline step now running, for the frame trace.
std::string_view timeline_step();
