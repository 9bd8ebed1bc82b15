// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// An INI file in the program's data directory, read and written key by key.
#include "profile/ini_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "profile/profile_file.h"
#include "profile/profile_text.h"
#include "profile/windows1250.h"
#include "ground/exception.h"

namespace fs = std::filesystem;

fs::path ProgramDataDirectory()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The test on the first character turns away an empty value and a relative one alike; both go
    // on to HOME.
    if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "trovak";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // With HOME unset or empty, the home folder comes from the user database; with no entry
        // there, the path starts at the working directory.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / "trovak";
}

// path_ is built from fileName_, not from the parameter, which has been moved from by then. This
// relies on fileName_ being declared before path_ in the class.
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)), path_(ProgramDataDirectory() / fileName_) {}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t fallback) const
{
    std::optional<std::string> value;
    if (ReadProfileFileValue(path_, ToWindows1250(section), ToWindows1250(ident), value) != FileState::Read) {
        return fallback;
    }
    // A file that was read but lacks the key gives the fallback as well.
    return value ? ProfileTextToInt(*value, fallback) : fallback;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    const auto fail = [this] { throw Exception("Unable to write to " + fileName_); };
    std::error_code error;
    // A folder that already exists is no error here.
    fs::create_directories(path_.parent_path(), error);
    if (error) fail();
    if (!WriteProfileFileValue(path_, ToWindows1250(section), ToWindows1250(ident), std::to_string(value))) fail();
}
