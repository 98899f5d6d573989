// The extensions a recording may have.
#include "platform/recording_kind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pc {

// Finds the last dot or slash, so a dot in a folder's name is not taken for an extension:
// "a.mp4/take" stops at the slash and gives nothing. Otherwise the text from the dot on is
// lowercased and looked up in a table.
std::optional<RecordingKind> recording_kind(std::string_view file) {
    const std::size_t dot = file.find_last_of("./");
    if (dot == std::string_view::npos || file[dot] != '.') return std::nullopt;
    std::string extension(file.substr(dot));
    // tolower needs a value in unsigned char's range, hence the lambda's parameter type.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const struct {
        const char* extension;
        RecordingKind kind;
    } kinds[] = {{".mp4", RecordingKind::mp4},
                 {".mkv", RecordingKind::mkv},
                 {".flac", RecordingKind::flac},
                 {".wav", RecordingKind::wav},
                 {".ogg", RecordingKind::ogg}};
    for (const auto& entry : kinds)
        if (extension == entry.extension) return entry.kind;
    return std::nullopt;
}

}  // namespace pc
