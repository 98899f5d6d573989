// The table from DOM key positions to set-1 scan codes, and the characters the keys type.
#include "platform/web/web_keys.h"

#include <algorithm>
#include <iterator>

namespace pc {
namespace {

// Rows are found by code alone, and the way back is not unique: "Enter" and "NumpadEnter" both
// carry 0x1C.
struct KeyEntry {
    std::string_view code;
    // Runs from 0x01 to 0x58 in the table: 0 is left to mean no PC key, and web_key ORs
    // SCAN_RELEASE into the value when the key goes up.
    std::uint8_t scan_code;
};

// clang-format off
constexpr KeyEntry KEY_TABLE[] = {
    {"Escape", 0x01}, {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05},
    {"Digit5", 0x06}, {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A},
    {"Digit0", 0x0B}, {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14}, {"KeyY", 0x15},
    {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19}, {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B}, {"Enter", 0x1C}, {"ControlLeft", 0x1D},
    {"KeyA", 0x1E}, {"KeyS", 0x1F}, {"KeyD", 0x20}, {"KeyF", 0x21}, {"KeyG", 0x22}, {"KeyH", 0x23},
    {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26}, {"Semicolon", 0x27}, {"Quote", 0x28},
    {"Backquote", 0x29}, {"ShiftLeft", 0x2A}, {"Backslash", 0x2B},
    {"KeyZ", 0x2C}, {"KeyX", 0x2D}, {"KeyC", 0x2E}, {"KeyV", 0x2F}, {"KeyB", 0x30}, {"KeyN", 0x31},
    {"KeyM", 0x32}, {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35}, {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37}, {"AltLeft", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
    {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"NumLock", 0x45}, {"ScrollLock", 0x46},
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51}, {"Numpad0", 0x52}, {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56}, {"F11", 0x57}, {"F12", 0x58},
    // Extended keys share the codes of the keys they doubled on the first keyboards.
    {"NumpadEnter", 0x1C}, {"ControlRight", 0x1D}, {"NumpadDivide", 0x35}, {"AltRight", 0x38},
    {"Home", 0x47}, {"ArrowUp", 0x48}, {"PageUp", 0x49}, {"ArrowLeft", 0x4B}, {"ArrowRight", 0x4D},
    {"End", 0x4F}, {"ArrowDown", 0x50}, {"PageDown", 0x51}, {"Insert", 0x52}, {"Delete", 0x53},
};
// clang-format on

// Keys whose value is a name rather than the character they type.
struct NamedCharacter {
    std::string_view key;
    std::uint8_t character;
};
// Names not listed here, such as "Shift" or "ArrowUp", type nothing, though their keys still have
// scan codes.
constexpr NamedCharacter NAMED_CHARACTERS[] = {{"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};

// The length of the key's value in bytes tells a character from a name. With control, 'd' (0x64)
// and 'D' (0x44) both give 4, which web_key turns into the console's end of input.
std::uint8_t typed_character(std::string_view key, bool control) {
    if (key.size() == 1) {
        // Unsigned, so that a byte from 0x80 up cannot turn negative and pass the ASCII test
        // below.
        const unsigned char c = static_cast<unsigned char>(key[0]);
        // Control with a letter types its position in the alphabet, as the BIOS gives it.
        if (control) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c & 0x1F) : 0;
        return c < 0x80 ? c : 0;
    }
    // A character outside ASCII lands here too, being two or more bytes in UTF-8, and matches no
    // name. Control is not looked at: with it Enter still types 13.
    const auto named = std::find_if(std::begin(NAMED_CHARACTERS), std::end(NAMED_CHARACTERS),
                                    [&](const NamedCharacter& entry) { return entry.key == key; });
    return named == std::end(NAMED_CHARACTERS) ? 0 : named->character;
}

}  // namespace

// Position and character are looked up apart, so a layout that types 'a' at "KeyQ" still gives
// scan code 0x10.
PageKey page_key(std::string_view code, std::string_view key, bool control) {
    const auto entry = std::find_if(std::begin(KEY_TABLE), std::end(KEY_TABLE),
                                    [&](const KeyEntry& candidate) { return candidate.code == code; });
    // A position outside the table drops its character as well, so web_key types nothing and
    // leaves the event to the page.
    if (entry == std::end(KEY_TABLE)) return {0, 0};
    return {entry->scan_code, typed_character(key, control)};
}

}  // namespace pc
