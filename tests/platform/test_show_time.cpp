// The show's time syntax: every valid form names one frame (or a chapter), every invalid one says
// what is wrong with it; frames are written back as M:SS.s that lead to them.
#include "platform/show_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShowTime, ValidFormsNameTheFrameShowingAtThatMoment) {
    struct Case {
        const char* text;
        std::uint32_t frame;
        const char* chapter;
    };
    const Case cases[] = {
        {"0:00", 0, ""},       {"2:20", 9800, ""},
        {"0:07.6", 532, ""},    // 7.6 s: 532 frames exactly
        {"0:00.01", 0, ""},     // inside frame 0
        {"0:00.015", 1, ""},    // 1.05 frames: frame 1 shows then
        {"1:59.99", 8399, ""},  // just before 2:00
        {"10:00", 42000, ""},  {"117.5s", 8225, ""},
        {"0s", 0, ""},         {"0.5s", 35, ""},
        {"3s", 210, ""},       {"8190f", 8190, ""},
        {"0f", 0, ""},         {"4294967295f", 4294967295u, ""},
        {"logo", 0, "logo"},   {"Greetings", 0, "greetings"},  // names are taken in lower case
    };
    for (const Case& c : cases) {
        const pc::ParsedMoment parsed = pc::parse_show_moment(c.text);
        ASSERT_TRUE(parsed.valid) << c.text << ": " << parsed.problem;
        EXPECT_EQ(parsed.moment.frame, c.frame) << c.text;
        EXPECT_EQ(parsed.moment.chapter, c.chapter) << c.text;
    }
}

TEST(ShowTime, InvalidFormsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* problem;  // a part of the message
    };
    const Case cases[] = {
        {"", "say when"},
        {"12", "write 12s for seconds or 12f for a frame"},
        {"12.5", "write 12.5s for seconds"},
        {"1:5", "M:SS"},
        {"1:05.", "M:SS"},
        {":30", "M:SS"},
        {"1:2:03", "M:SS"},
        {"1:60", "from 00 to 59"},
        {"1:-5", "M:SS"},
        {"12.5f", "a frame is a whole number"},
        {".5s", "write seconds as digits"},
        {"-3s", "write seconds as digits"},
        {"1.2.3s", "write seconds as digits"},
        {"12.s", "write seconds as digits"},
        {"1e3s", "write seconds as digits"},
        {"0x10f", "a frame is a whole number"},
        {"4294967296f", "far past any show"},
        {"99999999999f", "far past any show"},
        {"999999999s", "far past any show"},
        {"5 s", "write seconds as digits"},
        {"log0", "not a time"},
        {"the-end", "not a time"},
    };
    for (const Case& c : cases) {
        const pc::ParsedMoment parsed = pc::parse_show_moment(c.text);
        EXPECT_FALSE(parsed.valid) << c.text;
        EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << c.text << ": " << parsed.problem;
    }
}

// A frame written as a time and read back leads to that frame or to one just before it.
TEST(ShowTime, TimesWrittenForFramesLeadBackToThem) {
    for (std::uint32_t frame : {0u, 1u, 6u, 7u, 538u, 8215u, 13847u, 14119u, 4200000u}) {
        const std::string text = pc::show_time_text(frame);
        const pc::ParsedMoment parsed = pc::parse_show_moment(text);
        ASSERT_TRUE(parsed.valid) << text;
        EXPECT_LE(parsed.moment.frame, frame) << text;
        EXPECT_GT(parsed.moment.frame + 7, frame) << text;  // within a tenth of a second
    }
    EXPECT_EQ(pc::show_time_text(8215), "1:57.3");
    EXPECT_EQ(pc::show_time_text(4200000), "1000:00.0");
}

}  // namespace
