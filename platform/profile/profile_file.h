// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The profile file on disk: read whole, and replaced whole without ever
// leaving half a file or a stray temporary one.
#pragma once

#include <filesystem>
#include <string>

// A best-time file is a few dozen bytes; one far larger is not one of ours,
// and reading or copying it would freeze the window.
inline constexpr size_t kProfileFileLimit = 1 << 20;

enum class FileState {
    Read,     // a regular file, whole in `content`
    Missing,  // no file, or a link to none
    Foreign,  // a FIFO, device or folder, or a file over the limit: left alone
    Failed,   // exists but cannot be read
};

// Never blocks, whatever stands at the path.
FileState ReadProfileFile(const std::filesystem::path& path, std::string& content);

// Puts `content` in place of the file at `path`. Through a symbolic link it
// writes the link's target (a dangling link creates it); the owner, group and
// mode of an existing file stay. The new file takes the old one's name in one
// step where it can: beside it, then renamed over it. Where that would break
// something (more hard links to the file) or cannot be done (the folder is not
// writable, the owner cannot be kept), the file is rewritten in place.
bool SaveProfileFile(const std::filesystem::path& path, const std::string& content);
