// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// An INI file in the program's data directory, read and written key by key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// $XDG_DATA_HOME/trovak, or ~/.local/share/trovak when that is unset or not absolute.
std::filesystem::path ProgramDataDirectory();

// Holds no content of its own: each read goes to the file, and each write
// replaces the file on disk before it returns.
class TIniFile {
public:
    // A bare file name, placed in ProgramDataDirectory() as it is now.
    explicit TIniFile(std::string fileName);

    // Section and key names in UTF-8; the file holds them in Windows-1250.
    int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t fallback) const;
    // Raises "Unable to write to <file name>" when the file cannot be written;
    // the file is then as it was.
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value);

private:
    std::string fileName_;
    std::filesystem::path path_;
};
