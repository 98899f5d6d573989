// Turns a composed song into the shared module writer's form and saves it.
#include "tools/music/module_output.h"

#include <array>
#include <stdexcept>

#include "tools/modfile/mod_writer.h"

namespace {

modfile::Sample to_sample(const SampleData& data) {
    modfile::Sample sample;
    sample.name = data.name;
    sample.data = data.data;
    sample.volume = data.volume;
    sample.loop_start = data.loop_start;
    sample.loop_length = data.loop_length;
    return sample;
}

modfile::Pattern to_pattern(const Pattern& pattern) {
    modfile::Pattern out;
    for (int row = 0; row < ROWS; ++row) {
        for (int channel = 0; channel < CHANNELS; ++channel) {
            const Cell& cell = pattern.at(row, channel);
            modfile::Cell& target = out.rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(channel));
            target = cell.note >= 0 ? modfile::note_cell(cell.note, cell.sample, cell.effect, cell.param)
                                    : modfile::effect_cell(cell.effect, cell.param);
        }
    }
    return out;
}

// Which sample slots the patterns of the song's orders strike.
std::array<bool, SAMPLE_SLOTS> struck_samples(const Song& song) {
    std::array<bool, SAMPLE_SLOTS> struck{};
    for (std::uint8_t order : song.orders)
        for (const auto& row : song.patterns.at(order).rows)
            for (const Cell& cell : row)
                if (cell.sample) struck.at(cell.sample - 1u) = true;
    return struck;
}

}  // namespace

void write_module(const Song& song, const std::string& path) {
    modfile::Module module;
    module.title = song.title;
    // A slot the song never strikes stays empty: the file carries only the sounds it plays.
    const auto struck = struck_samples(song);
    for (std::size_t i = 0; i < SAMPLE_SLOTS; ++i)
        if (struck.at(i)) module.samples.at(i) = to_sample(song.samples.at(i));
    for (const Pattern& pattern : song.patterns) module.patterns.push_back(to_pattern(pattern));
    module.orders = song.orders;
    if (!modfile::save_mod(module, path)) throw std::runtime_error("cannot write " + path);
}
