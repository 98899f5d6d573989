// Where the demo finds the files it reads at run time (the modules zub and ix, the archive vorn).
#pragma once

#include <string>

// The path to open for the data file `name`, once it has arrived (the page fetches the data files
// while the program runs): the current folder comes first, so a folder that holds the data files
// plays them; then the folder of the executable (the build tree), then the installed data folder
// found relative to it. When no folder has the file, says on stderr which folders were tried and
// returns the bare name: opening it then fails, and the caller's own failure path follows.
std::string data_file_path(const char* name);

// The path data_file_path would give, without a word; empty when no folder has the file.
std::string found_data_file(const char* name);
