/*
 * Saves whole files so that a reader finds either the old content or the new, reads them back, and
 * keeps dated copies beside them. Writes build a temporary file named after the target and the
 * process id, then rename it into place; the cleanup pass parses that same name to tell leftovers
 * from writes still in progress. Copies set aside go through the same write path, while damaged
 * files are only renamed. Failures come back as results or empty values, with system error text
 * for writes.
 */
#include "platform/files/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace dg::files {
namespace {

// Reads errno when called, so it must run before any other call that can change it.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// The rename is only durable once the folder's entry is on disk too.
bool SyncFolder(const std::filesystem::path& file) {
    // A bare name such as "save.json" has an empty parent, which cannot be opened; "." stands for
    // its folder.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM also means it exists,
// under another user. Zero and negative ids are ruled out first because kill takes them as process
// groups.
bool ProcessIsAlive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) {
        // The error is not checked here: if the folder is still missing, the open below fails and
        // reports it.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::filesystem::path tmp = path;
    // Appends to the file name instead of adding a path level: "save.json" in process 812 becomes
    // "save.json.tmp-812". Staying in the same folder keeps the rename within one file system.
    tmp += std::string(kTemporaryMark) + std::to_string(::getpid());
    // The rename carries mode 0600 over to the final file, which CopyAside relies on.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {false, ErrnoText("cannot create temporary file")};
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            WriteResult r{false, ErrnoText("write failed")};
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round sends 6
        // from offset 4.
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        // The message is built before close and unlink, as either may overwrite errno.
        WriteResult r{false, ErrnoText("flush failed")};
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    if (::close(fd) != 0) {
        WriteResult r{false, ErrnoText("close failed")};
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        WriteResult r{false, ErrnoText("rename failed")};
        ::unlink(tmp.c_str());
        return r;
    }
    // The new content is already in place under its name here, so this failure does not mean the
    // old file survived.
    if (!SyncFolder(path)) {
        return {false, ErrnoText("folder sync failed")};
    }
    return {true, {}};
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
    std::error_code ec;
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string pid = name.substr(prefix.size());
        char* end = nullptr;
        const long number = std::strtol(pid.c_str(), &end, 10);
        if (pid.empty() || *end != '\0') {
            continue;  // not one of ours
        }
        // Another running copy of the game may be writing its own.
        if (number != ::getpid() && ProcessIsAlive(number)) {
            continue;
        }
        std::error_code removeError;
        removed += std::filesystem::remove(entry.path(), removeError) ? 1 : 0;
    }
    return removed;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Block by block: a stream copied through its buffer goes a character at a time, which
    // the browser build feels at start-up.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 16 * 1024> block;
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
        bytes.append(block.data(), got);
    }
    // fread returns 0 both at the end and on an error; a partly read file is dropped, not returned
    // as complete.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return bytes;
}

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

namespace {

// "<name>.<label>-<UTC time>", with a counter when that is taken: two within a second must not
// overwrite the first.
std::filesystem::path AsidePath(const std::filesystem::path& path, const std::string& label) {
    std::filesystem::path aside = path;
    aside += "." + label + "-" + UtcTimestamp();
    // Each try starts again from the original path, so counters replace one another ("-1", then
    // "-2") instead of piling up.
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = path;
        aside += "." + label + "-" + UtcTimestamp() + "-" + std::to_string(n);
    }
    return aside;
}

}  // namespace

std::filesystem::path KeepAside(const std::filesystem::path& path) {
    const std::filesystem::path aside = AsidePath(path, "corrupt");
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    return ec ? std::filesystem::path{} : aside;
}

std::filesystem::path CopyAside(const std::filesystem::path& path, const std::string& label) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) {
        return {};
    }
    const std::filesystem::path aside = AsidePath(path, label);
    return WriteFileAtomic(aside, *bytes).ok ? aside : std::filesystem::path{};
}

std::filesystem::path ResolveDataFolder(const std::filesystem::path& override) {
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (!override.empty()) {
        folder = override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = std::filesystem::path(xdg) / "dinoguard";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share" / "dinoguard";
    } else {
        folder = std::filesystem::current_path() / "dinoguard-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace dg::files
