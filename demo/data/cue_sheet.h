// The cue sheet: every music order the show waits for, in the order the show meets them, and
// the frames it runs on by itself after each module's last cue. The timeline and the scenes read
// their cues here, and the module tests check the composed modules against the same table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The modules' file names.
inline constexpr char FIRST_MODULE[] = "zub";  // pictures and credits
inline constexpr char SECOND_MODULE[] = "ix";  // the effect scenes and the ending

// A music order the show waits for, in one of the two modules.
struct Cue {
    std::string_view module;
    std::uint8_t order;
};

inline constexpr Cue CUE_SECOND_PICTURE{FIRST_MODULE, 2};  // the first picture wipes out
inline constexpr Cue CUE_THIRD_PICTURE{FIRST_MODULE, 4};   // the flash
inline constexpr Cue CUE_CREDITS{FIRST_MODULE, 6};
inline constexpr Cue CUE_SECOND_CREDIT{FIRST_MODULE, 8};
inline constexpr Cue CUE_THIRD_CREDIT{FIRST_MODULE, 10};
inline constexpr Cue CUE_CREDITS_END{FIRST_MODULE, 12};

inline constexpr Cue CUE_TUNNEL_END{SECOND_MODULE, 4};
inline constexpr Cue CUE_LENS_END{SECOND_MODULE, 7};
inline constexpr Cue CUE_LOGO_TURN{SECOND_MODULE, 9};    // the written logo starts to turn
inline constexpr Cue CUE_LOGO_SLIDE{SECOND_MODULE, 11};  // and slides off to the left
inline constexpr Cue CUE_LOGO_END{SECOND_MODULE, 12};
inline constexpr Cue CUE_ROTOZOOM_FADE{SECOND_MODULE, 14};  // one fade step a music row
inline constexpr Cue CUE_ROTOZOOM_END{SECOND_MODULE, 15};   // the greetings' order
inline constexpr Cue CUE_GREETINGS_END{SECOND_MODULE, 20};

// Every cue, in the order the show meets them.
inline constexpr std::array CUE_SHEET = {
    CUE_SECOND_PICTURE, CUE_THIRD_PICTURE, CUE_CREDITS,      CUE_SECOND_CREDIT, CUE_THIRD_CREDIT,
    CUE_CREDITS_END,    CUE_TUNNEL_END,    CUE_LENS_END,     CUE_LOGO_TURN,     CUE_LOGO_SLIDE,
    CUE_LOGO_END,       CUE_ROTOZOOM_FADE, CUE_ROTOZOOM_END, CUE_GREETINGS_END,
};

// After the credits the first module plays on under a black pause, then the second takes over.
inline constexpr int PAUSE_BEFORE_MODULE_CHANGE = 105;
// After the greetings the second module plays on under the closing fade and the final hold.
inline constexpr int CLOSING_FADE_FRAMES = 63;
inline constexpr int FINAL_HOLD_FRAMES = 210;

// The greetings' title fades in over their first 32 frames, a step at every change of music row:
// the greetings' order opens with this many rows of one frame each.
inline constexpr int GREETINGS_ENTRANCE_ROWS = 32;
// Then they step a line down the Screen at every eighth of a pattern: the music gives them this
// many eighths before their end cue.
inline constexpr int GREETINGS_LINE_STEPS = 35;
