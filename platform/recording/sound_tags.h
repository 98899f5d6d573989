// What a sound file says of itself: its title and artist, and where each piece of music starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct SoundChapter {
    std::uint64_t frame;  // the sample frame it starts at
    std::string name;
};

struct SoundTags {
    std::string title;
    std::string artist;
    std::vector<SoundChapter> chapters;  // in order of their start
};

}  // namespace pc
