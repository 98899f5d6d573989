// Window keys become the set-1 codes and BIOS characters of a US keyboard.
#include "platform/sdl/window_keys.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a key with the modifiers held, and both values expected back. A character
// of 0 beside a nonzero code is a key that types nothing, such as F1; both 0 means the key has no
// counterpart at all.
struct KeyCase {
    SDL_Scancode key;
    Uint16 modifiers;
    std::uint8_t scan_code;
    std::uint8_t character;
};

// The scan code depends on the key alone, while the modifiers choose the character: the 1 key
// keeps 0x02 whether it yields '1' or '!'. Shift and caps lock cancel out on letters, so A with
// both gives 'a'. Ctrl turns a letter into its place in the alphabet, C into 3. Keypad 7 shares
// one code for both its meanings, and only num lock gives it a character.
TEST(WindowKeys, CodesAndCharactersFollowTheModifiers) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x01, 27},
        {SDL_SCANCODE_1, KMOD_NONE, 0x02, '1'},
        {SDL_SCANCODE_1, KMOD_LSHIFT, 0x02, '!'},
        {SDL_SCANCODE_0, KMOD_NONE, 0x0B, '0'},
        {SDL_SCANCODE_Q, KMOD_NONE, 0x10, 'q'},
        {SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS, 0x1E, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, 0x1E, 'a'},
        {SDL_SCANCODE_1, KMOD_CAPS, 0x02, '1'},  // caps lock leaves digits alone
        {SDL_SCANCODE_C, KMOD_LCTRL, 0x2E, 3},
        {SDL_SCANCODE_M, KMOD_NONE, 0x32, 'm'},
        {SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x35, '?'},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C, 13},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E, 8},
        {SDL_SCANCODE_SPACE, KMOD_NONE, 0x39, ' '},
        {SDL_SCANCODE_F1, KMOD_NONE, 0x3B, 0},
        {SDL_SCANCODE_F10, KMOD_NONE, 0x44, 0},
        {SDL_SCANCODE_F11, KMOD_NONE, 0x57, 0},
        {SDL_SCANCODE_LALT, KMOD_NONE, 0x38, 0},
        {SDL_SCANCODE_UP, KMOD_NONE, 0x48, 0},
        {SDL_SCANCODE_DELETE, KMOD_NONE, 0x53, 0},
        {SDL_SCANCODE_KP_7, KMOD_NONE, 0x47, 0},
        {SDL_SCANCODE_KP_7, KMOD_NUM, 0x47, '7'},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C, 13},
        {SDL_SCANCODE_APPLICATION, KMOD_NONE, 0, 0},  // no PC/AT key: nothing reaches the program
    };
    for (const KeyCase& c : cases) {
        const pc::PcKey key = pc::pc_key(c.key, c.modifiers);
        EXPECT_EQ(key.scan_code, c.scan_code) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(key.character, c.character) << SDL_GetScancodeName(c.key) << " modifiers " << c.modifiers;
    }
}

// The loop relies on SDL numbering these keys without a break from A to slash. It stops there
// because codes repeat further on: keypad Enter has 0x1C, as Return does.
TEST(WindowKeys, EveryTypingKeyOfTheMainBlockHasItsOwnCode) {
    bool seen[0x80] = {};
    for (int key = SDL_SCANCODE_A; key <= SDL_SCANCODE_SLASH; ++key) {
        const pc::PcKey pc = pc::pc_key(static_cast<SDL_Scancode>(key), KMOD_NONE);
        // Zero stands for no key, so more than one key may return it; counted here, the second
        // would be reported as a duplicate.
        if (pc.scan_code == 0) continue;  // keys a PC/AT keyboard lacks
        // The code is the index into seen, which has 128 entries, so a larger one has to end the
        // test before the array is touched. Set-1 press codes fit in seven bits; the eighth marks
        // a release.
        ASSERT_LT(pc.scan_code, 0x80);
        // Checked before the entry is set, or each key would collide with itself.
        EXPECT_FALSE(seen[pc.scan_code]) << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
        seen[pc.scan_code] = true;
    }
}

// The window keeps these for itself; their look-alikes are the program's. The seek keys are the
// window's only in a show with chapters: the intro's arrows are the program's.
TEST(WindowKeys, HostKeysAreAltEnterF12PauseAndControlM) {
    struct HostCase {
        SDL_Scancode key;
        Uint16 modifiers;
        pc::HostKey host;
        // Rows that leave this out run without the seek keys: Left is then none, but seek_back
        // when it is true.
        bool seek_keys = false;
    };
    // Enter counts only with Alt, and P and M only with Ctrl, from either side where both are
    // listed. F12, Pause and Page Down keep their meaning with the extra modifier tried here.
    const HostCase cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_LALT, pc::HostKey::fullscreen},
        {SDL_SCANCODE_KP_ENTER, KMOD_RALT, pc::HostKey::fullscreen},
        {SDL_SCANCODE_RETURN, KMOD_NONE, pc::HostKey::none},
        {SDL_SCANCODE_F12, KMOD_NONE, pc::HostKey::screenshot},
        {SDL_SCANCODE_F12, KMOD_LSHIFT, pc::HostKey::screenshot},
        {SDL_SCANCODE_PAUSE, KMOD_NONE, pc::HostKey::pause},
        {SDL_SCANCODE_PAUSE, KMOD_LCTRL, pc::HostKey::pause},
        {SDL_SCANCODE_P, KMOD_LCTRL, pc::HostKey::pause},
        {SDL_SCANCODE_P, KMOD_RCTRL, pc::HostKey::pause},
        {SDL_SCANCODE_P, KMOD_NONE, pc::HostKey::none},
        {SDL_SCANCODE_P, KMOD_LALT, pc::HostKey::none},
        {SDL_SCANCODE_M, KMOD_LCTRL, pc::HostKey::mute},
        {SDL_SCANCODE_M, KMOD_LSHIFT, pc::HostKey::none},
        {SDL_SCANCODE_LCTRL, KMOD_LCTRL, pc::HostKey::none},  // Ctrl itself is the program's
        {SDL_SCANCODE_LEFT, KMOD_NONE, pc::HostKey::seek_back, true},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, pc::HostKey::seek_ahead, true},
        {SDL_SCANCODE_PAGEUP, KMOD_NONE, pc::HostKey::previous_chapter, true},
        {SDL_SCANCODE_PAGEDOWN, KMOD_LSHIFT, pc::HostKey::next_chapter, true},
        {SDL_SCANCODE_HOME, KMOD_NONE, pc::HostKey::seek_start, true},
        {SDL_SCANCODE_F12, KMOD_NONE, pc::HostKey::screenshot, true},
        {SDL_SCANCODE_UP, KMOD_NONE, pc::HostKey::none, true},
        {SDL_SCANCODE_KP_4, KMOD_NONE, pc::HostKey::none, true},  // the keypad's arrow is the program's
        {SDL_SCANCODE_LEFT, KMOD_NONE, pc::HostKey::none},
        {SDL_SCANCODE_HOME, KMOD_NONE, pc::HostKey::none},
    };
    // The same key and modifiers can appear twice with different answers, so a failure message
    // needs the seek setting too.
    for (const HostCase& c : cases)
        EXPECT_EQ(pc::host_key(c.key, c.modifiers, c.seek_keys), c.host)
            << SDL_GetScancodeName(c.key) << " modifiers " << c.modifiers << " seek keys " << c.seek_keys;
}

// Both notes share one pair of brackets, pause first, joined by a semicolon; with neither on, the
// brackets go as well.
TEST(WindowKeys, TheTitleSaysWhatIsSwitchedOnAndHowToSwitchItOff) {
    EXPECT_EQ(pc::window_title("Show", false, false), "Show");
    EXPECT_EQ(pc::window_title("Show", true, false), "Show (paused: Pause resumes)");
    EXPECT_EQ(pc::window_title("Show", false, true), "Show (muted: Ctrl+M)");
    EXPECT_EQ(pc::window_title("Show", true, true), "Show (paused: Pause resumes; muted: Ctrl+M)");
    // The optional last argument follows the name after a colon, ahead of any bracketed note.
    EXPECT_EQ(pc::window_title("Show", false, false, "logo"), "Show: logo");
    EXPECT_EQ(pc::window_title("Show", false, true, "logo"), "Show: logo (muted: Ctrl+M)");
}

}  // namespace
