// The scan code port, the interrupt mask and the key buffer.
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tests/platform/headless_pc.h"

#include <gtest/gtest.h>

namespace {

// Keys go in through key_event or a schedule in MachineOptions, and two results are checked: the
// data port, which shows the latest scan code even while the line is masked, and the buffer behind
// key_waiting. Each test starts the headless machine before touching it, so its expectations don't
// lean on another test's keys or mask.
TEST(Keyboard, DataPortHoldsTheLastScanCode) {
    start_headless_pc();
    pc::key_event(pc::SCAN_ESCAPE, 27);
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), 0x01);
    // 0x81 is Escape's 0x01 with the release bit 0x80, so a release replaces the press in the
    // port.
    pc::key_event(0x81, 0);
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), 0x81);
}

TEST(Keyboard, MaskedLineKeepsKeysOutOfTheBuffer) {
    start_headless_pc();
    pc::out_port(pc::PIC_MASK_PORT, pc::PIC_KEYBOARD_LINE);
    pc::key_event(pc::SCAN_SPACE, ' ');
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), pc::SCAN_SPACE);
    pc::out_port(pc::PIC_MASK_PORT, 0);
    pc::key_event(pc::SCAN_SPACE, ' ');
    // Space's release, 0x39 | 0x80; the press before it must still be waiting.
    pc::key_event(0xB9, 0);
    EXPECT_TRUE(pc::key_waiting());
}

// The shift-state keys reach the port but never the buffer; keys that type nothing still do.
TEST(Keyboard, ShiftStateKeysNeverEnterTheBuffer) {
    struct Case {
        const char* key;
        std::uint8_t scan_code;
        bool buffered;
    };
    const Case cases[] = {
        {"Ctrl", 0x1D, false},      {"left Shift", 0x2A, false}, {"right Shift", 0x36, false}, {"Alt", 0x38, false},
        {"Caps Lock", 0x3A, false}, {"Num Lock", 0x45, false},   {"Scroll Lock", 0x46, false}, {"F1", 0x3B, true},
        {"Escape", 0x01, true},     {"Enter", 0x1C, true},
    };
    for (const Case& c : cases) {
        start_headless_pc();
        pc::key_event(c.scan_code, 0);
        EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), c.scan_code) << c.key;
        // The release, such as 0x9D for Ctrl's 0x1D, comes before the check, so neither half of
        // the keystroke may fill the buffer.
        pc::key_event(static_cast<std::uint8_t>(c.scan_code | pc::SCAN_RELEASE), 0);
        EXPECT_EQ(pc::key_waiting(), c.buffered) << c.key;
    }
}

TEST(Keyboard, ScheduledKeysArriveAtTheStartOfTheirFrame) {
    pc::MachineOptions options;
    options.keys.push_back({3, pc::SCAN_ESCAPE, 27});
    start_headless_pc(options);
    for (int frame = 0; frame < 3; ++frame) {
        pc::idle();
        EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), 0) << frame;
    }
    pc::idle();  // frame 3
    EXPECT_EQ(pc::in_port(pc::KEYBOARD_DATA_PORT), pc::SCAN_ESCAPE);
}

}  // namespace
