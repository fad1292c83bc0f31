#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dg::files {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed, for the log
};

// Writes to a temporary file in the same folder, flushes it to disk and renames it over the
// old file, then flushes the folder: a crash or a full disk never leaves half a file behind.
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files WriteFileAtomic left beside `path` when a process was killed in
// the middle of a write ("<name>.tmp-<pid>" of a process no longer running). Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read (missing, unreadable).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Renames an unreadable file to "<name>.corrupt-<UTC time>" so nothing is lost when a fresh
// one replaces it. Returns the new path, or empty when even the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& path);

// Writes a copy of a file that is about to be changed as "<name>.<label>-<UTC time>", readable
// by its owner only (it may hold a secret). Returns the copy's path, or empty when the file
// cannot be read or the copy not written.
std::filesystem::path CopyAside(const std::filesystem::path& path, const std::string& label);

// The persistent data folder: the override when given, else $XDG_DATA_HOME/dinoguard, else
// ~/.local/share/dinoguard. Created when missing.
std::filesystem::path ResolveDataFolder(const std::filesystem::path& override = {});

// "20261222T192316Z": compact, sortable, safe in file names.
std::string UtcTimestamp();

}  // namespace dg::files
