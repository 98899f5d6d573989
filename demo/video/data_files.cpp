// Finding the data files: the current folder, the executable's folder, the installed data folder.
#include "demo/video/data_files.h"

#include "platform/file_arrival.h"
#include "platform/stderr_message.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The running executable, symbolic links resolved; empty where the system cannot say.
fs::path executable() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path;
}

bool file_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The path of the first folder that has `name`, empty when none has; `tried` lists the folders.
std::string look_up(const char* name, std::string& tried) {
    if (file_exists(name)) return name;
    std::error_code error;
    const fs::path here = fs::current_path(error);  // fails when the folder has been removed
    tried = error ? "the current folder" : here.string();
    const fs::path program = executable();
    if (program.empty()) return {};
    // DATA_FOLDER_FROM_PROGRAM: the install's data folder as seen from its program folder.
    const fs::path folders[] = {program.parent_path(),
                                (program.parent_path() / DATA_FOLDER_FROM_PROGRAM).lexically_normal()};
    for (const fs::path& folder : folders) {
        if (file_exists(folder / name)) return (folder / name).string();
        tried += ", " + folder.string();
    }
    return {};
}

}  // namespace

std::string data_file_path(const char* name) {
    pc::await_file(name);
    std::string tried;
    const std::string found = look_up(name, tried);
    if (!found.empty()) return found;
    pc::print_message(std::string("cannot find the data file ") + name + "; looked in " + tried);
    return name;
}

std::string found_data_file(const char* name) {
    std::string tried;
    return look_up(name, tried);
}
