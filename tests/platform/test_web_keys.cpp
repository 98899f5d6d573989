// The page's key events become the set-1 codes and characters the PC would see.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace {

struct PageKeyCase {
    const char* code;
    const char* key;
    bool control;
    std::uint8_t scan_code;
    std::uint8_t character;
};

TEST(WebKeys, PositionsGiveCodesAndValuesGiveCharacters) {
    const PageKeyCase cases[] = {
        {"Escape", "Escape", false, 0x01, 27},
        {"Digit1", "1", false, 0x02, '1'},
        {"Digit1", "!", false, 0x02, '!'},  // the browser has applied Shift already
        {"KeyA", "a", false, 0x1E, 'a'},
        {"KeyQ", "a", false, 0x10, 'a'},  // a French layout: the position decides the code
        {"KeyC", "c", true, 0x2E, 3},     // Ctrl+C types its place in the alphabet
        {"KeyC", "C", true, 0x2E, 3},
        {"Digit2", "2", true, 0x03, 0},
        {"Enter", "Enter", false, 0x1C, 13},
        {"NumpadEnter", "Enter", false, 0x1C, 13},
        {"Backspace", "Backspace", false, 0x0E, 8},
        {"Tab", "Tab", false, 0x0F, 9},
        {"Space", " ", false, 0x39, ' '},
        {"ShiftLeft", "Shift", false, 0x2A, 0},
        {"AltLeft", "Alt", false, 0x38, 0},
        {"ArrowUp", "ArrowUp", false, 0x48, 0},
        {"Numpad7", "7", false, 0x47, '7'},  // num lock on
        {"Numpad7", "Home", false, 0x47, 0},
        {"F12", "F12", false, 0x58, 0},
        {"KeyE", "\xc3\xa9", false, 0x12, 0},  // a character the PC's keyboard does not type
        {"MetaLeft", "Meta", false, 0, 0},     // no PC/AT key
        {"", "Unidentified", false, 0, 0},
    };
    for (const PageKeyCase& c : cases) {
        const pc::PageKey key = pc::page_key(c.code, c.key, c.control);
        EXPECT_EQ(key.scan_code, c.scan_code) << c.code << " " << c.key;
        EXPECT_EQ(key.character, c.character) << c.code << " " << c.key << (c.control ? " with Ctrl" : "");
    }
}

}  // namespace
