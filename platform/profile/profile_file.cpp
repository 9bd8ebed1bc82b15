// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The profile file on disk, read and rewritten as a stream.
#include "profile/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <utility>

#include "profile/profile_text.h"

namespace fs = std::filesystem;

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    // Closes now and says whether everything written reached the file.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

constexpr size_t kChunk = size_t{1} << 20;

// How long the hole of a sparse file at `offset` is: 0 in data, or where the
// file system does not say. A hole reads as zeros; skipped, it costs nothing.
uint64_t HoleAt(int fd, uint64_t offset)
{
    off_t data = lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0) {
        struct stat info {};
        // Past the last data the rest of the file is one hole.
        if (errno != ENXIO || fstat(fd, &info) != 0) return 0;
        data = info.st_size;
    }
    return static_cast<uint64_t>(data) > offset ? static_cast<uint64_t>(data) - offset : 0;
}

bool WriteAllAt(int fd, const char* data, size_t size, uint64_t at)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Exactly `size` bytes at `at`; false at an error or a file that ends sooner.
bool ReadAllAt(int fd, char* data, size_t size, uint64_t at)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, data + done, size - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool AllZero(const char* data, size_t size)
{
    return size == 0 || (data[0] == 0 && std::memcmp(data, data + 1, size - 1) == 0);
}

// The file's bytes from offset 0, for the scanner.
class DescriptorSource final : public ProfileSource {
public:
    explicit DescriptorSource(int fd) : fd_(fd) {}
    long Read(char* buffer, size_t size) override
    {
        for (;;) {
            const ssize_t got = pread(fd_, buffer, size, static_cast<off_t>(offset_));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed_ = true;
            else offset_ += static_cast<uint64_t>(got);
            return static_cast<long>(got);
        }
    }
    uint64_t SkipZeros() override
    {
        const uint64_t hole = HoleAt(fd_, offset_);
        offset_ += hole;
        return hole;
    }
    bool Failed() const { return failed_; }

private:
    int fd_;
    uint64_t offset_ = 0;
    bool failed_ = false;
};

// Copies the old file's bytes [from, to) into `out` at `at`, `to` being the old
// file's end when it is nullopt. Blocks of zeros are not written: the new file
// reads zeros there all the same, and a sparse file stays sparse. Gives where
// the copy ended in `out`.
std::optional<uint64_t> CopyLeavingHoles(int in, uint64_t from, std::optional<uint64_t> to, int out, uint64_t at)
{
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    while (!to || from < *to) {
        if (const uint64_t hole = to ? std::min(HoleAt(in, from), *to - from) : HoleAt(in, from)) {
            from += hole;
            at += hole;
            continue;
        }
        const size_t want = to ? static_cast<size_t>(std::min<uint64_t>(kChunk, *to - from)) : kChunk;
        const ssize_t got = pread(in, buffer.get(), want, static_cast<off_t>(from));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || (got == 0 && to)) return std::nullopt;  // unreadable, or shorter than it was
        if (got == 0) break;
        const auto count = static_cast<size_t>(got);
        if (!AllZero(buffer.get(), count) && !WriteAllAt(out, buffer.get(), count, at)) return std::nullopt;
        from += count;
        at += count;
    }
    return at;
}

// The new content into an empty file: the old file up to the edit, the edit's
// text, the old file after it. `old` is -1 where there was no file.
bool WriteEdited(int old, const ProfileEdit& edit, int out)
{
    const uint64_t textEnd = edit.start + edit.text.size();
    if (old >= 0 && !CopyLeavingHoles(old, 0, edit.start, out, 0)) return false;
    if (!WriteAllAt(out, edit.text.data(), edit.text.size(), edit.start)) return false;
    std::optional<uint64_t> end = textEnd;
    if (old >= 0) end = CopyLeavingHoles(old, edit.end, std::nullopt, out, textEnd);
    return end && ftruncate(out, static_cast<off_t>(*end)) == 0;
}

// The file a chain of symbolic links ends at, whether or not it exists.
fs::path FinalTarget(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

std::string TemporaryPrefix(const fs::path& path) { return "." + path.filename().string() + "."; }

// What a save killed between its temporary file and the rename left behind.
void RemoveStaleTemporaries(const fs::path& path)
{
    const std::string prefix = TemporaryPrefix(path);
    DIR* folder = opendir(path.parent_path().c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}

void SyncFolder(const fs::path& folder)
{
    const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) fsync(directory.Get());
}

std::string RandomSuffix()
{
    static std::mt19937 random(std::random_device{}());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) c = letters[random() % (sizeof letters - 1)];
    return suffix;
}

enum class Outcome { Done, Failed, CannotHere };

// Gives the written, unnamed file its name beside the target, then the target's.
bool NameAndRename(int fd, const fs::path& target)
{
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < 20; ++tries) {
        const fs::path temporary = target.parent_path() / (TemporaryPrefix(target) + RandomSuffix());
        if (linkat(AT_FDCWD, own.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (rename(temporary.c_str(), target.c_str()) == 0) return true;
        unlink(temporary.c_str());
        return false;
    }
    return false;
}

// A new file written beside the old one, on disk before it takes the old one's
// name: a crash or a full disk leaves either the old file or the new, never a part.
// It has no name at all until it is whole, so a killed save leaves nothing behind.
Outcome WriteBeside(const fs::path& target, const std::function<bool(int fd)>& write, const struct stat* old,
                    mode_t mode, std::string& named)
{
    Descriptor file(open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file.Get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // A file system without unnamed files: a named one, removed at the next save if this one dies.
        named = (target.parent_path() / (TemporaryPrefix(target) + "XXXXXX")).string();
        file = Descriptor(mkostemp(named.data(), O_CLOEXEC));
        if (file.Get() < 0) named.clear();
    }
    if (file.Get() < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) return Outcome::CannotHere;
        return Outcome::Failed;
    }
    if (fchmod(file.Get(), mode) != 0) return Outcome::Failed;
    struct stat made {};
    if (old && fstat(file.Get(), &made) == 0 && (made.st_uid != old->st_uid || made.st_gid != old->st_gid)) {
        if (fchown(file.Get(), old->st_uid, old->st_gid) != 0) return Outcome::CannotHere;
        fchmod(file.Get(), mode);  // a change of owner clears set-id bits
    }
    if (!write(file.Get()) || fsync(file.Get()) != 0) return Outcome::Failed;
    if (named.empty() ? !NameAndRename(file.Get(), target) : rename(named.c_str(), target.c_str()) != 0) {
        return Outcome::Failed;
    }
    named.clear();
    if (!file.Close()) return Outcome::Failed;
    // The rename itself is durable once the folder is on disk.
    SyncFolder(target.parent_path());
    return Outcome::Done;
}

// As safely as in place can be: the bytes after the edit move first (read
// before they are overwritten), then the edit's text goes in, and the file is
// cut to its new size only after the whole new content is written.
bool RewriteInPlace(const fs::path& target, int old, const ProfileEdit& edit)
{
    Descriptor file(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info {};
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const auto size = static_cast<uint64_t>(info.st_size);
    if (edit.end > size) return false;
    const uint64_t textEnd = edit.start + edit.text.size();
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    const auto move = [&](uint64_t from, size_t count) {
        return ReadAllAt(old, buffer.get(), count, from) &&
               WriteAllAt(file.Get(), buffer.get(), count, from - edit.end + textEnd);
    };
    if (textEnd > edit.end) {
        // Later bytes first: each block is read before the one before it lands on it.
        for (uint64_t from = size; from > edit.end;) {
            const auto count = static_cast<size_t>(std::min<uint64_t>(kChunk, from - edit.end));
            from -= count;
            if (!move(from, count)) return false;
        }
    } else if (textEnd < edit.end) {
        for (uint64_t from = edit.end; from < size;) {
            const auto count = static_cast<size_t>(std::min<uint64_t>(kChunk, size - from));
            if (!move(from, count)) return false;
            from += count;
        }
    }
    if (!WriteAllAt(file.Get(), edit.text.data(), edit.text.size(), edit.start)) return false;
    if (ftruncate(file.Get(), static_cast<off_t>(textEnd + size - edit.end)) != 0) return false;
    return fsync(file.Get()) == 0 && file.Close();
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileState ReadProfileFileValue(const fs::path& path, std::string_view section, std::string_view key,
                               std::optional<std::string>& value)
{
    value.reset();
    // Without O_NONBLOCK a FIFO in the file's place would hold the window until a writer came.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return FileState::Missing;
        return errno == ENXIO || errno == EISDIR ? FileState::Foreign : FileState::Failed;
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) return FileState::Failed;
    if (!S_ISREG(info.st_mode)) return FileState::Foreign;
    DescriptorSource source(file.Get());
    value = ReadProfileValue(source, section, key);
    return source.Failed() ? FileState::Failed : FileState::Read;
}

bool WriteProfileFileValue(const fs::path& path, std::string_view section, std::string_view key,
                           std::string_view value)
{
    const fs::path target = FinalTarget(path);
    struct stat info {};
    const bool exists = lstat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return false;
    // A file that exists but cannot be read is not overwritten: its other content would be lost.
    const Descriptor old(exists ? open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (exists && (old.Get() < 0 || fstat(old.Get(), &info) != 0 || !S_ISREG(info.st_mode))) return false;
    std::optional<ProfileEdit> edit;
    if (exists) {
        DescriptorSource source(old.Get());
        edit = PlanProfileWrite(source, section, key, value);
    } else {
        StringSource nothing({});
        edit = PlanProfileWrite(nothing, section, key, value);
    }
    if (!edit) return false;
    RemoveStaleTemporaries(target);
    // Another name for the same file would keep the old content after a rename.
    if (exists && info.st_nlink > 1) return RewriteInPlace(target, old.Get(), *edit);
    const mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();
    std::string named;
    const Outcome outcome = WriteBeside(
        target, [&](int out) { return WriteEdited(old.Get(), *edit, out); }, exists ? &info : nullptr, mode, named);
    if (!named.empty()) unlink(named.c_str());
    switch (outcome) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    case Outcome::CannotHere: break;
    }
    return exists && RewriteInPlace(target, old.Get(), *edit);
}
