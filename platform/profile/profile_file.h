// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The profile file on disk: read and rewritten as a stream, so that a file of
// any size takes bounded memory, and replaced without ever leaving half a
// file or a stray temporary one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class FileState {
    Read,     // a regular file, read
    Missing,  // no file, or a link to none
    Foreign,  // a FIFO, a device or a folder: left alone
    Failed,   // exists but cannot be read
};

// The value of `key` in `section`, as ReadProfileValue() gives it, into
// `value`. Never blocks, whatever stands at the path.
FileState ReadProfileFileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                               std::optional<std::string>& value);

// Sets `key` in `section` to `value`, as WriteProfileValue() would, with every
// other byte of the file as it was; false when it could not, and the file is
// then as it was. Through a symbolic link it writes the link's target (a
// dangling link creates it); the owner, group and mode of an existing file
// stay, and so do its holes. The new file takes the old one's name in one step
// where it can: beside it, then renamed over it. Where that would break
// something (more hard links to the file) or cannot be done (the folder is not
// writable, the owner cannot be kept), the file is rewritten in place. A FIFO,
// a device, a folder or an unreadable file in its place is left alone.
bool WriteProfileFileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                           std::string_view value);
