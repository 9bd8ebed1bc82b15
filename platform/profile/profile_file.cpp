// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The profile file on disk, read whole and replaced whole.
#include "profile/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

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

bool WriteAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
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
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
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
Outcome WriteBeside(const fs::path& target, const std::string& content, const struct stat* old, mode_t mode,
                    std::string& named)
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
    if (!WriteAll(file.Get(), content) || fsync(file.Get()) != 0) return Outcome::Failed;
    if (named.empty() ? !NameAndRename(file.Get(), target) : rename(named.c_str(), target.c_str()) != 0) {
        return Outcome::Failed;
    }
    named.clear();
    if (!file.Close()) return Outcome::Failed;
    // The rename itself is durable once the folder is on disk.
    SyncFolder(target.parent_path());
    return Outcome::Done;
}

// As safely as in place can be: the file is cut only after the whole new
// content is written, and the old bytes past it go last.
bool RewriteInPlace(const fs::path& target, const std::string& content)
{
    Descriptor file(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info {};
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (!WriteAll(file.Get(), content)) return false;
    if (ftruncate(file.Get(), static_cast<off_t>(content.size())) != 0) return false;
    return fsync(file.Get()) == 0 && file.Close();
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileState ReadProfileFile(const fs::path& path, std::string& content)
{
    content.clear();
    // Without O_NONBLOCK a FIFO in the file's place would hold the window until a writer came.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return FileState::Missing;
        return errno == ENXIO || errno == EISDIR ? FileState::Foreign : FileState::Failed;
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) return FileState::Failed;
    if (!S_ISREG(info.st_mode) || static_cast<uintmax_t>(info.st_size) > kProfileFileLimit) return FileState::Foreign;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(file.Get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileState::Failed;
        }
        content.append(buffer, static_cast<size_t>(got));
        if (content.size() > kProfileFileLimit) return FileState::Foreign;  // it grew while read
    }
    return FileState::Read;
}

bool SaveProfileFile(const fs::path& path, const std::string& content)
{
    const fs::path target = FinalTarget(path);
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return false;
    RemoveStaleTemporaries(target);
    // Another name for the same file would keep the old content after a rename.
    if (exists && old.st_nlink > 1) return RewriteInPlace(target, content);
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    std::string named;
    const Outcome outcome = WriteBeside(target, content, exists ? &old : nullptr, mode, named);
    if (!named.empty()) unlink(named.c_str());
    switch (outcome) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    case Outcome::CannotHere: break;
    }
    return exists && RewriteInPlace(target, content);
}
