// An INI file in the program's data directory, read and written key by key.
#include "profile/ini_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "profile/profile_text.h"
#include "profile/windows1250.h"
#include "services/exception.h"

namespace fs = std::filesystem;

namespace {

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& content, mode_t& mode)
{
    content.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadResult::Failed;
    }
    mode = info.st_mode & 07777;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return ReadResult::Failed;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ReadResult::Read;
}

bool WriteAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A new file beside the old one, on disk before it takes the old one's name:
// a crash or a full disk leaves either the old file or the new, never a part.
bool ReplaceFile(const fs::path& path, const std::string& content, mode_t mode)
{
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable once the directory is on disk.
    const int directory = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

fs::path ProgramDataDirectory()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "trovak";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / "trovak";
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)), path_(ProgramDataDirectory() / fileName_) {}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t fallback) const
{
    std::string content;
    mode_t mode = 0;
    if (ReadWholeFile(path_, content, mode) != ReadResult::Read) return fallback;
    const auto value = ReadProfileValue(content, ToWindows1250(section), ToWindows1250(ident));
    return value ? ProfileTextToInt(*value, fallback) : fallback;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    const auto fail = [this] { throw Exception("Unable to write to " + fileName_); };
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (error) fail();
    std::string content;
    mode_t mode = NewFileMode();
    // A file that exists but cannot be read is not overwritten: its other content would be lost.
    if (ReadWholeFile(path_, content, mode) == ReadResult::Failed) fail();
    const std::string updated =
        WriteProfileValue(content, ToWindows1250(section), ToWindows1250(ident), std::to_string(value));
    if (!ReplaceFile(path_, updated, mode)) fail();
}
