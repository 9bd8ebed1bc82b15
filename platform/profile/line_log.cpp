// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A file of lines that only grows.
#include "profile/line_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Opened without blocking on a FIFO and closed again unless it is a regular file.
class Opened {
public:
    // O_NONBLOCK lets the open return at once on a FIFO, and O_NOCTTY keeps a terminal at the path
    // from becoming the program's controlling one. `mode` matters only with O_CREAT.
    Opened(const fs::path& path, int flags, mode_t mode = 0)
        : fd_(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode))
    {
        struct stat info {};
        // The check is made on the open descriptor, not on the path, so the file checked is the
        // file used. Setting fd_ to -1 tells callers the open failed and keeps the destructor from
        // closing twice.
        if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            close(fd_);
            fd_ = -1;
        }
        // The size is that at opening; lines added later do not change it.
        if (fd_ >= 0) size_ = info.st_size;
    }
    ~Opened()
    {
        if (fd_ >= 0) close(fd_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    int Fd() const { return fd_; }
    off_t Size() const { return size_; }

private:
    int fd_;
    off_t size_ = 0;
};

bool WriteAll(int fd, std::string_view bytes)
{
    // write may take only part of the bytes, so the loop goes on with the rest. A result of zero
    // counts as failure, or the loop could spin for ever.
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string_view WithoutBreak(std::string_view line)
{
    // Lines are split at LF alone, so a CR LF break leaves the CR here. One CR at most is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

bool AppendLogLine(const fs::path& path, std::string_view header, std::string_view line)
{
    // A folder that could not be made shows up as a failed open below, which gives false.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::string bytes;
    // Made here, by this write alone: O_EXCL settles it between two programs.
    {
        const Opened made(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0644);
        if (made.Fd() >= 0) {
            bytes.append(header).append("\r\n").append(line).append("\r\n");
            return WriteAll(made.Fd(), bytes);
        }
    }
    // Reading is needed for the last byte, and O_APPEND puts the write at the end even if another
    // program has added lines since. Without O_CREAT, a failed creation above for any reason but
    // an existing file fails here too.
    const Opened file(path, O_RDWR | O_APPEND);
    if (file.Fd() < 0) return false;
    // Starting from LF means an empty file gets no extra break. A file ending in "ab" gets CR LF,
    // the line and CR LF in one write.
    char last = '\n';
    if (file.Size() > 0 && pread(file.Fd(), &last, 1, file.Size() - 1) != 1) return false;
    if (last != '\n') bytes += "\r\n";
    bytes.append(line).append("\r\n");
    return WriteAll(file.Fd(), bytes);
}

void ReadLastLogLines(const fs::path& path, size_t within, const std::function<bool(std::string_view line)>& take)
{
    const Opened file(path, O_RDONLY);
    if (file.Fd() < 0 || file.Size() == 0) return;
    // With 100 bytes in the file, `within` of 30 starts at 70, and `within` of 500 starts at 0.
    const off_t from = std::max<off_t>(0, file.Size() - static_cast<off_t>(within));
    std::string tail(static_cast<size_t>(file.Size() - from), '\0');
    const ssize_t got = pread(file.Fd(), tail.data(), tail.size(), from);
    if (got <= 0) return;
    tail.resize(static_cast<size_t>(got));
    std::string_view rest = tail;
    // A line begun before the bytes read is not whole: the first line counts only from the file's start.
    const bool fromTheStart = from == 0;
    // The final break would otherwise yield an empty line first. A tail of "cd", "ef", each with
    // its break, gives "ef", then "cd" only if it began at the file's start.
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    for (;;) {
        const size_t breakAt = rest.rfind('\n');
        if (breakAt == std::string_view::npos) {
            if (fromTheStart && !rest.empty()) take(WithoutBreak(rest));
            return;
        }
        // The view points into `tail`, so `take` must copy what it keeps.
        if (take(WithoutBreak(rest.substr(breakAt + 1)))) return;
        rest = rest.substr(0, breakAt);
    }
}

void ReadLogLines(const fs::path& path, const std::function<void(std::string_view line)>& take)
{
    const Opened file(path, O_RDONLY);
    if (file.Fd() < 0) return;
    std::vector<char> buffer(1 << 20);
    // Holds the start of a line whose break lies in a later chunk: "ab" then "c\nd" hands over
    // "abc" and carries "d".
    std::string carried;
    for (;;) {
        const ssize_t got = read(file.Fd(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        std::string_view chunk(buffer.data(), static_cast<size_t>(got));
        for (size_t breakAt = chunk.find('\n'); breakAt != std::string_view::npos; breakAt = chunk.find('\n')) {
            if (carried.empty()) {
                // A line wholly inside the chunk is handed over without a copy; the next read
                // overwrites it.
                take(WithoutBreak(chunk.substr(0, breakAt)));
            } else {
                carried.append(chunk.substr(0, breakAt));
                take(WithoutBreak(carried));
                carried.clear();
            }
            chunk.remove_prefix(breakAt + 1);
        }
        carried.append(chunk);
    }
    if (!carried.empty()) take(WithoutBreak(carried));
}

bool CopyLogTo(const fs::path& path, const fs::path& to, std::string_view header)
{
    std::error_code ignored;
    // The link itself is looked at, so a dangling symbolic link is not missing: its open fails and
    // the copy gives false.
    const bool missing = !fs::exists(fs::symlink_status(path, ignored));
    const Opened from(path, O_RDONLY);
    // This return comes before `to` is opened with O_TRUNC, so an unreadable log leaves the
    // earlier copy intact.
    if (from.Fd() < 0 && !missing) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    bool whole = true;
    if (missing) whole = WriteAll(out, std::string(header) + "\r\n");
    std::vector<char> buffer(1 << 20);
    while (!missing && whole) {
        const ssize_t got = read(from.Fd(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) whole = false;
        if (got <= 0) break;
        whole = WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    // close comes first so that it runs even after a failed write; it can itself report a write
    // error.
    return close(out) == 0 && whole;
}
