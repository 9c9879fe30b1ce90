#include "engine/core/JsonParse.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error)
{
    // The file is named once, to open it; what was opened is asked the rest. The browser's file
    // system walks the whole path for every call that names a file, which was most of the time
    // it took to read the level catalogue (a folder check, an open and a size each walked it).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::error_code ec;
    if (fd < 0) {
        error = std::filesystem::is_directory(path, ec) ? "is a folder, not a file" : "cannot be read";
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat info { };
    const bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        error = "is a folder, not a file";
        return std::nullopt;
    }
    std::string text;
    if (known && S_ISREG(info.st_mode) && info.st_size > 0) {
        text.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return text;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot be read";
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace engine
