// A program's command line read from words, as main gets them after the program's name.
#pragma once

#include "platform/options.h"

#include <string>
#include <vector>

template <typename Line>
Line parse_words(const pc::ProgramOptions<Line>& program, std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("program")};
    for (std::string& word : words) argv.push_back(word.data());
    return program.parse(static_cast<int>(argv.size()), argv.data());
}
