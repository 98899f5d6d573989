// The page's key events as the PC keyboard's: the DOM key position (KeyboardEvent.code) gives
// the set-1 scan code, the key's value (KeyboardEvent.key) the character it types.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

struct PageKey {
    std::uint8_t scan_code;  // 0: no PC key
    std::uint8_t character;  // what a press types, 0 for none
};

PageKey page_key(std::string_view code, std::string_view key, bool control);

}  // namespace pc
