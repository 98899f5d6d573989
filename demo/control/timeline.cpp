// The scene timeline: pictures with wipes and a flash, the credits, the module change, the
// effect scenes in their order, the closing text with its fade, the final hold.
#include "demo/control/timeline.h"

#include "demo/control/data_files.h"
#include "demo/control/quit.h"
#include "demo/data/credits_mask.h"
#include "demo/effects/bouncing_lens.h"
#include "demo/effects/dot_logo.h"
#include "demo/effects/greetings.h"
#include "demo/effects/mask_dissolves.h"
#include "demo/effects/plasma_credits.h"
#include "demo/effects/rotozoom.h"
#include "demo/effects/texture_tunnel.h"
#include "demo/music/player.h"
#include "demo/video/block_font.h"
#include "demo/video/frame.h"
#include "demo/video/picture_archive.h"
#include "platform/pc.h"

#include <cstdint>

namespace {

constexpr int WIPE_OUT_STEPS = 100;  // 2 rows a frame, from the top down
constexpr int WIPE_OUT_ROWS = 2;
constexpr int WIPE_IN_STEPS = 20;  // 10 rows a frame
constexpr int WIPE_IN_ROWS = 10;
constexpr int PAUSE_BEFORE_MODULE_CHANGE = 105;
constexpr unsigned VOLUME_AFTER_RAMP = 62;
constexpr std::uint8_t SILHOUETTE_COLOUR = 29;
constexpr std::uint16_t CLOSING_TEXT_OFFSET = 9600;  // row 30
constexpr int CLOSING_TEXT_LINES = 8;
constexpr int FINAL_HOLD_FRAMES = 210;

// Each credit line computes 40 rows of plasma from the first row of its band in the mask; the
// rows shown go to the Screen from row 75 down.
constexpr int CREDITS_BAND_ROWS = 40;
constexpr std::size_t CREDITS_SCREEN_ROW = 75;

void credit_line(const Palette& palette, std::size_t line, std::uint8_t end_order) {
    plasma_credits(palette, static_cast<std::uint16_t>(FRAME_WIDTH * CREDITS_BAND_FIRST_ROWS[line]),
                   CREDITS_BAND_ROWS, static_cast<std::uint16_t>(FRAME_WIDTH * CREDITS_SCREEN_ROW), end_order);
}

std::string_view current_step = "start";

void step(std::string_view name) { current_step = name; }

// Busy wait for the music, with the Escape test on every pass.
void wait_order(std::uint8_t order) {
    for (;;) {
        if (escape_pressed()) quit_demo();
        if (player_get_position().order >= order) return;
        pc::idle();
    }
}

void show_picture() {
    set_palette(0, 256, picture_buffer.palette());
    copy_frame(screen(), picture_buffer.image());
}

void draw_silhouette() {
    const Frame image = picture_buffer.image();
    const Frame shown = screen();
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) shown[p] = image[p] != 0 ? SILHOUETTE_COLOUR : 0;
}

void first_pictures() {
    step("picture_0");
    load_picture(0);
    show_picture();
    load_picture(1);
    wait_order(2);

    step("wipe_out");
    for (int i = 0; i < WIPE_OUT_STEPS; ++i) {
        fill_rows(screen(), WIPE_OUT_ROWS * i, WIPE_OUT_ROWS, 0);
        wait_retrace();
    }
    fill_frame(screen(), 0);
    set_palette(0, 256, picture_buffer.palette());

    step("wipe_in");
    for (int i = 0; i < WIPE_IN_STEPS; ++i) {
        wait_retrace();
        copy_rows(screen(), picture_buffer.image(), WIPE_IN_ROWS * i, WIPE_IN_ROWS);
    }
    step("picture_1");
    load_picture(2);
    wait_order(4);

    step("flash");
    wait_retrace();
    fill_frame(screen(), 255);
    wait_retrace();
    show_picture();
    step("picture_2");
    wait_order(6);
}

void credits() {
    fill_frame(screen(), 0);
    step("plasma_credits_1");
    credit_line(PLASMA_PALETTE_1, 0, 8);
    step("plasma_credits_2");
    credit_line(PLASMA_PALETTE_2, 1, 10);
    step("plasma_credits_3");
    credit_line(PLASMA_PALETTE_3, 2, 12);
}

// The pause, the second module, and its volume ramp: no Escape test in any of them.
void change_module() {
    step("pause");
    fill_frame(screen(), 0);
    for (int i = 0; i < PAUSE_BEFORE_MODULE_CHANGE; ++i) wait_retrace();
    step("module_change");
    if (!player_load_module(data_file_path("ix").c_str())) quit_demo_sound_file_error();
    player_start(true);
    step("volume_ramp");
    for (unsigned volume = 0; volume <= VOLUME_AFTER_RAMP; ++volume) {
        wait_retrace();
        player_set_volume(volume);
    }
}

void effect_scenes() {
    step("texture_tunnel");
    texture_tunnel();
    load_picture_image(5);
    step("dissolve_clear");
    dissolve_clear();
    load_picture(3);
    set_palette(0, 256, picture_buffer.palette());
    copy_frame(back_buffer, picture_buffer.image());
    load_picture_image(5);
    step("dissolve_reveal");
    dissolve_reveal();
    step("bouncing_lens");
    bouncing_lens();

    fill_frame(screen(), 0);
    step("dot_logo");
    dot_logo();

    step("silhouette");
    fill_frame(screen(), 0);
    load_picture(4);
    draw_silhouette();
    step("rotozoom");
    rotozoom_scene();

    fill_frame(screen(), 0);
    fill_frame(back_buffer, 0);
    step("greetings");
    greetings_scene();
}

void ending() {
    step("closing_text");
    fill_frame(screen(), 0);
    draw_text_block(screen(), CLOSING_TEXT_OFFSET, CLOSING_TEXT, CLOSING_TEXT_LINES);

    step("closing_fade");
    for (std::uint8_t level = 63; level >= 1; --level) {
        set_colour(0, level, level, level);
        wait_retrace();
        player_set_volume(level);
    }
    step("final_hold");
    for (int i = 0; i < FINAL_HOLD_FRAMES; ++i) {
        wait_retrace();
        if (escape_pressed()) quit_demo();
    }
}

}  // namespace

void run_timeline() {
    first_pictures();
    credits();
    change_module();
    effect_scenes();
    ending();
    quit_demo();
}

std::string_view timeline_step() { return current_step; }
