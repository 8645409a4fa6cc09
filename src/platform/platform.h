// Platform layer: the few operating-system services the game needs (module path, folders, files,
// environment, clock, message box, quit message). The game targets Windows (platform_win32.cpp);
// Linux builds carry the POSIX implementation (platform_posix.cpp); both share the parts that go
// through SDL (platform_sdl.cpp).
// Every function is for the main thread unless it says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plat {

/// The folder separator the game writes into paths. Windows takes '/' in every path it is given,
/// so one separator serves both builds; `FolderOf` there also splits at '\\'.
inline constexpr char cPathSep = '/';

/// Joins a folder and a name with one separator. `JoinPath("a", "b.txt")` → "a/b.txt".
std::string JoinPath(std::string_view folder, std::string_view name);

/// Full path of the running program's own file, never cut short. Empty on failure.
std::string ModuleFilePath();
/// The folder part of a path (everything before the last separator); "." when there is none.
std::string FolderOf(std::string_view path);
/// Makes `folder` the current directory. False on failure.
bool SetCurrentDir(const std::string& folder);
/// The current directory; empty on failure.
std::string CurrentDir();

/// The per-user data folder: $LOCALAPPDATA if set, else (Windows) the known local application-data
/// folder, (elsewhere) $XDG_DATA_HOME, else ~/.local/share. Empty when none can be found.
std::string LocalAppDataDir();
/// Creates one folder; true when it exists afterwards (already existing counts as success).
bool CreateDir(const std::string& folder);
/// Why a file call failed: `missing` when the file (or a folder on its path) does not exist,
/// and the system's own words for the cause ("Permission denied"), or the layer's own when it
/// refused the file ("a FIFO, not a regular file", "larger than 65536 bytes").
struct FileFailure {
  bool missing = false;
  std::string reason;
};

/// Files are written only as regular files. A path that names a folder, a device, a FIFO or a
/// socket is refused rather than replaced by a new file; a symbolic link is followed, as an
/// editor does, and the file it leads to (created when absent) is replaced, the link kept.

/// The file a replace of `path` lands on: `path` when it is absent or a regular file, else the
/// file its symbolic links lead to. False, with the reason, when that is not a regular file.
bool ResolveReplaceTarget(const std::string& path, std::string* target, FileFailure* why = nullptr);
/// Copies `from` (a regular file of at most `cReadLimitDefault` bytes) over `to` (created or
/// replaced). False on failure; `to` is then unchanged or absent.
bool CopyFileOver(const std::string& from, const std::string& to, FileFailure* why = nullptr);
/// Moves `from` over `to`'s replace target atomically, and makes the move durable (write-through:
/// the folder is flushed after the rename). False on failure; `to` keeps its old content.
bool ReplaceFile(const std::string& from, const std::string& to, FileFailure* why = nullptr);
/// Writes `data` to the replace target + ".tmp", flushes it to disk, then moves it over the
/// target. False on any failure; the old file stays in place and the temporary file is removed.
bool WriteFileAtomic(const std::string& path, std::string_view data, FileFailure* why = nullptr);
/// `WriteFileAtomic` without the flushes: readers see the old or the new content, never a part,
/// but a power cut may lose the write. For traces rewritten many times a second.
bool WriteFileAtomicUnsynced(const std::string& path, std::string_view data, FileFailure* why = nullptr);
/// Writes `data` to `path` itself (created or emptied first) and flushes it to disk; a `path`
/// that is there and is not a regular file (a link included) is refused. False on any failure,
/// which may leave a partial file: write to a temporary name and replace.
bool WriteFileDurable(const std::string& path, std::string_view data, FileFailure* why = nullptr);
/// The size bound `ReadWholeFile` applies when its caller names none, in bytes.
inline constexpr uint64_t cReadLimitDefault = uint64_t{64} << 20;
/// Reads a whole regular file of at most `maxBytes` bytes. False when it cannot be opened or
/// read, is not a regular file (a FIFO is refused at once, not waited on) or is larger
/// (`why->missing` tells a file that is not there from one that is there but cannot be read).
bool ReadWholeFile(const std::string& path, std::string* out, uint64_t maxBytes = cReadLimitDefault,
                   FileFailure* why = nullptr);
/// True when a file or folder exists at `path`.
bool PathExists(const std::string& path);
/// Removes one file; true when it is gone afterwards.
bool RemoveFile(const std::string& path);

/// Value of an environment variable, or nullptr when unset.
const char* GetEnv(const char* name);
/// Sets an environment variable for the rest of the run. False on failure.
bool SetEnv(const char* name, const char* value);

/// High-resolution monotonic counter and its ticks per second.
int64_t PerfCounter();
int64_t PerfFrequency();
/// Seconds between two counter values.
double PerfSeconds(int64_t from, int64_t to);
/// Sleeps the calling thread.
void SleepMs(int ms);
void SleepMicros(int us);

/// True while the left mouse button is held (the global button state, not an event).
bool IsLeftButtonDown();
/// Shows a modal message box with one OK button and no owner window. Blocks until dismissed.
void ShowMessageBox(const char* title, const char* text);
/// Ends the process at once with `code`; no clean-up runs.
[[noreturn]] void ExitProcessNow(int code);
/// Posts the quit message to the main thread's queue (the window layer's pump sees it). Any thread.
void PostQuitMessage();
/// Removes the quit message if one is waiting; true when it was there.
bool TakeQuitMessage();

/// The GPU back end the adapter request names on this platform (Direct3D 12 on Windows, Vulkan
/// elsewhere).
enum class GpuBackend { Vulkan, D3D12, D3D11 };
GpuBackend PreferredGpuBackend();
/// Every back end worth an adapter request, in order; the first is `PreferredGpuBackend()`.
std::span<const GpuBackend> GpuBackendOrder();

}  // namespace plat
