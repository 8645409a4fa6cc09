// POSIX implementation of the platform layer's file, folder, environment and clock services.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Writes all of `data` to an open descriptor, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Flushes a folder's entries so that a rename inside it survives a power cut.
bool SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Records errno's cause in `why` (when given); always false, so failures can `return Failed(why)`.
bool Failed(FileFailure* why) {
  if (why) {
    why->missing = errno == ENOENT || errno == ENOTDIR;
    why->reason = std::strerror(errno);
  }
  return false;
}

// Records the layer's own reason for a refused file; always false.
bool Refused(FileFailure* why, std::string reason) {
  if (why) {
    why->missing = false;
    why->reason = std::move(reason);
  }
  return false;
}

// What a file that is not a regular one is, for the refusal's reason.
std::string NotRegularReason(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISLNK(mode)  ? "a symbolic link"
                                      : "a special file";
  return std::string(kind) + ", not a regular file";
}

// Whether an open descriptor is a regular file; false with the reason otherwise.
bool IsOpenRegular(int fd, struct stat* st, FileFailure* why) {
  if (::fstat(fd, st) != 0) return Failed(why);
  return S_ISREG(st->st_mode) || Refused(why, NotRegularReason(st->st_mode));
}

// Opens a regular file for reading without waiting on a FIFO, or refuses it; -1 on failure.
int OpenRegularForReading(const std::string& path, struct stat* st, FileFailure* why) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Failed(why);
    return -1;
  }
  if (!IsOpenRegular(fd, st, why)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Writes `data` to the temporary file `tmp`, flushed to disk when `sync`. A `tmp` that is there
// and is not a regular file (a link, a device, a folder) is refused and left alone; `*made` tells
// the caller whether there is a file of ours to remove on failure.
bool WriteTemporary(const std::string& tmp, std::string_view data, bool sync, bool* made, FileFailure* why) {
  *made = false;
  struct stat st {};
  if (::lstat(tmp.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refused(why, NotRegularReason(st.st_mode));
  // O_NOFOLLOW and O_NONBLOCK close the gap between the check and the open: a link or a FIFO
  // put there in between fails the open rather than redirecting or stalling the write.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return Failed(why);
  if (!IsOpenRegular(fd, &st, why)) {
    ::close(fd);
    return false;
  }
  *made = true;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = WriteAll(fd, data.data(), data.size()) && (!sync || ::fsync(fd) == 0);
  if (!ok) Failed(why);
  if (::close(fd) != 0 && ok) ok = Failed(why);
  return ok;
}

// Renames `from` over `to`'s replace target; flushes the folder when `sync`.
bool MoveOver(const std::string& from, const std::string& to, bool sync, FileFailure* why) {
  std::string target;
  if (!ResolveReplaceTarget(to, &target, why)) return false;
  if (::rename(from.c_str(), target.c_str()) != 0) return Failed(why);
  if (sync) SyncFolder(FolderOf(target));
  return true;
}

// The temporary sibling of the replace target, then the move over it.
bool WriteReplacing(const std::string& path, std::string_view data, bool sync, FileFailure* why) {
  std::string target;
  if (!ResolveReplaceTarget(path, &target, why)) return false;
  std::string tmp = target + ".tmp";
  bool made = false;
  if (!WriteTemporary(tmp, data, sync, &made, why) || !MoveOver(tmp, target, sync, why)) {
    if (made) ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != cPathSep) out += cPathSep;
  out += name;
  return out;
}

std::string ModuleFilePath() {
  // The link's target can be any length: grow the buffer until it fits.
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string FolderOf(std::string_view path) {
  size_t cut = path.find_last_of(cPathSep);
  if (cut == std::string_view::npos) return ".";
  if (cut == 0) return std::string(1, cPathSep);
  return std::string(path.substr(0, cut));
}

bool SetCurrentDir(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string CurrentDir() {
  std::vector<char> buf(256);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

std::string LocalAppDataDir() {
  const char* v = GetEnv("LOCALAPPDATA");
  if (v && *v) return v;
  v = GetEnv("XDG_DATA_HOME");
  if (v && *v) return v;
  v = GetEnv("HOME");
  if (v && *v) return JoinPath(JoinPath(v, ".local"), "share");
  return {};
}

bool CreateDir(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0755) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string* out, uint64_t maxBytes, FileFailure* why) {
  struct stat st {};
  int fd = OpenRegularForReading(path, &st, why);
  if (fd < 0) return false;
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Refused(why, tooLarge);
  }
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Failed(why);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (static_cast<uint64_t>(n) > maxBytes - data.size()) {
      ::close(fd);
      return Refused(why, tooLarge);
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  *out = std::move(data);
  return true;
}

bool ResolveReplaceTarget(const std::string& path, std::string* target, FileFailure* why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    // A regular file, or absent: the write creates it, and reports any other failure in the
    // system's own words.
    *target = path;
    return true;
  }
  if (!S_ISLNK(st.st_mode)) return Refused(why, NotRegularReason(st.st_mode));
  // A link: what it finally leads to decides, through every link on the way (a link into
  // /proc/self/fd may lead to a pipe or a terminal, which have no path of their own).
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Refused(why, "a symbolic link to a missing file");
    return Failed(why);
  }
  if (!S_ISREG(st.st_mode)) return Refused(why, NotRegularReason(st.st_mode));
  // A file open through /proc/self/fd that has since been replaced has no name left to resolve.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr && errno == ENOENT) return Refused(why, "a symbolic link to a missing file");
  if (resolved == nullptr) return Failed(why);
  *target = resolved;
  std::free(resolved);
  return true;
}

bool CopyFileOver(const std::string& from, const std::string& to, FileFailure* why) {
  std::string data;
  if (!ReadWholeFile(from, &data, cReadLimitDefault, why)) return false;
  // Copy through a temporary sibling so a failed copy never leaves `to` half written.
  return WriteFileAtomic(to, data, why);
}

bool ReplaceFile(const std::string& from, const std::string& to, FileFailure* why) {
  return MoveOver(from, to, true, why);
}

bool WriteFileDurable(const std::string& path, std::string_view data, FileFailure* why) {
  bool made = false;
  return WriteTemporary(path, data, true, &made, why);
}

bool WriteFileAtomic(const std::string& path, std::string_view data, FileFailure* why) {
  return WriteReplacing(path, data, true, why);
}

bool WriteFileAtomicUnsynced(const std::string& path, std::string_view data, FileFailure* why) {
  return WriteReplacing(path, data, false, why);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

const char* GetEnv(const char* name) { return std::getenv(name); }

bool SetEnv(const char* name, const char* value) { return ::setenv(name, value, 1) == 0; }

int64_t PerfCounter() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t PerfFrequency() { return 1000000000LL; }

double PerfSeconds(int64_t from, int64_t to) {
  return static_cast<double>(to - from) / static_cast<double>(PerfFrequency());
}

void SleepMs(int ms) { SleepMicros(ms * 1000); }

void SleepMicros(int us) {
  if (us <= 0) return;
  timespec ts {us / 1000000, static_cast<long>(us % 1000000) * 1000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

[[noreturn]] void ExitProcessNow(int code) { ::_exit(code); }

GpuBackend PreferredGpuBackend() { return GpuBackend::Vulkan; }

std::span<const GpuBackend> GpuBackendOrder() {
  static const GpuBackend order[] = {GpuBackend::Vulkan};
  return order;
}

}  // namespace plat
