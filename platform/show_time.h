// Moments of a show in one syntax everywhere (command line, window, page): M:SS or M:SS.s,
// seconds with an s (117.5s), a frame with an f (8190f), or the name of a chapter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

inline constexpr std::uint32_t FRAMES_PER_SECOND = 70;

// A moment: a frame, or the first frame of the chapter named (not empty), which the show itself
// tells when it gets there.
struct ShowMoment {
    std::uint32_t frame = 0;
    std::string chapter;
};

// What a moment's text says, or why it says nothing.
struct ParsedMoment {
    bool valid = false;
    ShowMoment moment;
    std::string problem;  // when not valid: what is wrong, to follow "--start-at TEXT: "
};

// A time names the frame that shows at that moment (70 a second, from frame 0 at 0:00). A chapter
// name is a word of letters, taken in lower case; whether the show has such a chapter is for the
// program to say.
ParsedMoment parse_show_moment(std::string_view text);

// M:SS.s of a frame's first moment, the tenths cut (not rounded), so that the time written
// names that frame or one just before it.
std::string show_time_text(std::uint32_t frame);

}  // namespace pc
