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

bool ReadWholeFile(const std::string& path, std::string* out, FileFailure* why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(why);
  std::string data;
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
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  *out = std::move(data);
  return true;
}

bool CopyFileOver(const std::string& from, const std::string& to, FileFailure* why) {
  std::string data;
  if (!ReadWholeFile(from, &data, why)) return false;
  // Copy through a temporary sibling so a failed copy never leaves `to` half written.
  return WriteFileAtomic(to, data, why);
}

bool ReplaceFile(const std::string& from, const std::string& to, FileFailure* why) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Failed(why);
  SyncFolder(FolderOf(to));
  return true;
}

bool WriteFileDurable(const std::string& path, std::string_view data, FileFailure* why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(why);
  bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  if (!ok) Failed(why);
  if (::close(fd) != 0 && ok) ok = Failed(why);
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, FileFailure* why) {
  std::string tmp = path + ".tmp";
  if (!WriteFileDurable(tmp, data, why) || !ReplaceFile(tmp, path, why)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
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
