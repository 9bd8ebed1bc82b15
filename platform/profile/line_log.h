// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A file of lines that only grows: each line goes in with one write, in append
// mode, so that a crash or a kill loses at most the line under way, and the file
// is never rewritten. Nothing here blocks or reads more than it must, whatever
// stands at the path: a FIFO, a device or a folder is left alone.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Appends `line` and its line break (CR LF). A file made here begins with
// `header` and its line break, in the same write. Where the file does not end
// in a line break (a line cut short), one comes first, so that the line cut
// short stays alone. Makes the file's folder where it is missing. False where
// the file could not be written, or is no regular file.
bool AppendLogLine(const std::filesystem::path& path, std::string_view header, std::string_view line);

// Reads the file's last `within` bytes at most, and hands its whole lines to
// `take` from the last one back, until `take` says it has what it wants.
void ReadLastLogLines(const std::filesystem::path& path, size_t within,
                      const std::function<bool(std::string_view line)>& take);

// Hands every line of the file to `take`, in order, without its line break;
// a last line cut short too. Nothing for a missing file or one that is no
// regular file.
void ReadLogLines(const std::filesystem::path& path, const std::function<void(std::string_view line)>& take);

// Copies the file, as it is, to `to`, replacing what stands there; where
// there is no file yet, `header` and its line break alone. False where it
// could not, or the file is no regular one.
bool CopyLogTo(const std::filesystem::path& path, const std::filesystem::path& to, std::string_view header);
