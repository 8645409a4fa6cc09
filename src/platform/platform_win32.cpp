// Win32 implementation of the platform layer's file, folder, environment and clock services.
// Paths cross this layer as UTF-8 and go to Windows as UTF-16, so a player folder with any name
// (an accented user name, say) works.
#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// windows.h names its own ReplaceFile (a macro for ReplaceFileA/W); ours is the platform layer's.
#undef ReplaceFile

#include <cstdlib>
#include <string>
#include <vector>

namespace plat {

namespace {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const wchar_t* text, size_t len) {
  if (len == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Fills `why` from the calling thread's last error; always false, for `return Failed(why)`.
bool Failed(FileFailure* why) {
  DWORD err = GetLastError();
  if (why) {
    why->missing = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    why->reason = n ? Narrow(text, n) : "error " + std::to_string(err);
    while (!why->reason.empty() && (why->reason.back() == '\n' || why->reason.back() == '\r' || why->reason.back() == '.'))
      why->reason.pop_back();
    if (text) LocalFree(text);
  }
  return false;
}

// Writes all of `data` to an open handle, in pieces a DWORD can count.
bool WriteAll(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Records the layer's own reason for a refused file; always false.
bool Refused(FileFailure* why, std::string reason) {
  if (why) {
    why->missing = false;
    why->reason = std::move(reason);
  }
  return false;
}

// Whether an open handle is a file on a disk, not a device ("NUL", "CON"), a pipe or a folder;
// false with the reason otherwise.
bool IsOpenRegular(HANDLE h, FileFailure* why) {
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_CHAR) return Refused(why, "a character device, not a regular file");
  if (type == FILE_TYPE_PIPE) return Refused(why, "a pipe, not a regular file");
  if (type != FILE_TYPE_DISK) return Refused(why, "a special file, not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return Failed(why);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Refused(why, "a folder, not a regular file");
  return true;
}

// The path a final-path query returns, without its "\\?\" prefix, so it reads as the player's.
std::string PlainFinalPath(HANDLE h) {
  DWORD n = GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED);
  if (n == 0) return {};
  std::vector<wchar_t> buf(n + 1);
  DWORD got = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  if (got == 0 || got >= buf.size()) return {};
  std::wstring path(buf.data(), got);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
  else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  return Narrow(path.data(), path.size());
}

// Writes `data` to the temporary file `tmp`, flushed to disk when `sync`. A `tmp` that is not a
// file on a disk is refused; `*made` tells whether there is a file of ours to remove on failure.
bool WriteTemporary(const std::string& tmp, std::string_view data, bool sync, bool* made, FileFailure* why) {
  *made = false;
  const std::wstring w = Wide(tmp);
  const DWORD attr = GetFileAttributesW(w.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
    return Refused(why, attr & FILE_ATTRIBUTE_DIRECTORY ? "a folder, not a regular file"
                        : attr & FILE_ATTRIBUTE_DEVICE  ? "a device, not a regular file"
                                                        : "a symbolic link, not a regular file");
  HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(why);
  // A reserved device name ("NUL.tmp" on older systems) opens the device, not a file.
  if (!IsOpenRegular(h, why)) {
    CloseHandle(h);
    return false;
  }
  *made = true;
  bool ok = WriteAll(h, data.data(), data.size()) && (!sync || FlushFileBuffers(h));
  if (!ok) Failed(why);
  if (!CloseHandle(h) && ok) {
    Failed(why);
    ok = false;
  }
  return ok;
}

// Moves `from` over `to`'s replace target; write-through when `sync`.
bool MoveOver(const std::string& from, const std::string& to, bool sync, FileFailure* why) {
  std::string target;
  if (!ResolveReplaceTarget(to, &target, why)) return false;
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0);
  if (!MoveFileExW(Wide(from).c_str(), Wide(target).c_str(), flags)) return Failed(why);
  return true;
}

// The temporary sibling of the replace target, then the move over it.
bool WriteReplacing(const std::string& path, std::string_view data, bool sync, FileFailure* why) {
  std::string target;
  if (!ResolveReplaceTarget(path, &target, why)) return false;
  std::string tmp = target + ".tmp";
  bool made = false;
  if (!WriteTemporary(tmp, data, sync, &made, why) || !MoveOver(tmp, target, sync, why)) {
    if (made) DeleteFileW(Wide(tmp).c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsSep(out.back())) out += cPathSep;
  out += name;
  return out;
}

std::string ModuleFilePath() {
  // GetModuleFileName cuts the name to the buffer without saying so beyond the returned length:
  // grow until the whole name fits.
  std::vector<wchar_t> buf(260);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return Narrow(buf.data(), n);
    if (buf.size() > (1u << 16)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string FolderOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return ".";
  if (cut == 0) return std::string(1, path[0]);
  if (cut == 2 && path[1] == ':') return std::string(path.substr(0, 3));  // "C:\"
  return std::string(path.substr(0, cut));
}

bool SetCurrentDir(const std::string& folder) { return SetCurrentDirectoryW(Wide(folder).c_str()) != 0; }

std::string CurrentDir() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::vector<wchar_t> buf(n + 1);
  DWORD got = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
  if (got == 0 || got >= buf.size()) return {};
  return Narrow(buf.data(), got);
}

std::string LocalAppDataDir() {
  // The variable first, as on every platform, so a test or a player can point the game elsewhere;
  // then the shell's own answer for the local application-data folder.
  const char* v = GetEnv("LOCALAPPDATA");
  if (v && *v) return v;
  PWSTR known = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK && known)
    out = Narrow(known, wcslen(known));
  CoTaskMemFree(known);
  return out;
}

bool CreateDir(const std::string& folder) {
  std::wstring w = Wide(folder);
  if (CreateDirectoryW(w.c_str(), nullptr)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  DWORD attr = GetFileAttributesW(w.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadWholeFile(const std::string& path, std::string* out, uint64_t maxBytes, FileFailure* why) {
  // Backup semantics let a folder open too, so that it is refused as one below.
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(why);
  // A pipe or a device would be read until it ends, which it may never do.
  if (!IsOpenRegular(h, why)) {
    CloseHandle(h);
    return false;
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) {
    Failed(why);
    CloseHandle(h);
    return false;
  }
  if (static_cast<uint64_t>(size.QuadPart) > maxBytes) {
    CloseHandle(h);
    return Refused(why, tooLarge);
  }
  std::string data;
  data.reserve(static_cast<size_t>(size.QuadPart));
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      Failed(why);
      CloseHandle(h);
      return false;
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (got > maxBytes - data.size()) {
      CloseHandle(h);
      return Refused(why, tooLarge);
    }
    data.append(buf, got);
  }
  CloseHandle(h);
  *out = std::move(data);
  return true;
}

bool ResolveReplaceTarget(const std::string& path, std::string* target, FileFailure* why) {
  const std::wstring w = Wide(path);
  const DWORD attr = GetFileAttributesW(w.c_str());
  *target = path;
  const bool isLink = attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT);
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DEVICE))
    return Refused(why, "a device, not a regular file");
  // Opened even when the attributes say it is absent: a reserved device name ("NUL") has none.
  // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so a link is followed to the file it leads to.
  HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // A link to a file that is not there is refused (as on every platform).
    if (isLink) return Refused(why, "a symbolic link to a missing file");
    return true;  // absent, or the write reports whatever keeps it from opening the file
  }
  bool ok = IsOpenRegular(h, why);
  if (ok && isLink) {
    *target = PlainFinalPath(h);
    if (target->empty()) ok = Failed(why);
  }
  CloseHandle(h);
  return ok;
}

bool CopyFileOver(const std::string& from, const std::string& to, FileFailure* why) {
  std::string data;
  if (!ReadWholeFile(from, &data, cReadLimitDefault, why)) return false;
  // Copy through a temporary sibling so a failed copy never leaves `to` half written.
  return WriteFileAtomic(to, data, why);
}

bool ReplaceFile(const std::string& from, const std::string& to, FileFailure* why) {
  // Write-through: the call returns only once the move is on the disk.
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

bool PathExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RemoveFile(const std::string& path) {
  if (DeleteFileW(Wide(path).c_str())) return true;
  DWORD err = GetLastError();
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

const char* GetEnv(const char* name) { return std::getenv(name); }

bool SetEnv(const char* name, const char* value) { return _putenv_s(name, value) == 0; }

int64_t PerfCounter() {
  LARGE_INTEGER v;
  QueryPerformanceCounter(&v);
  return v.QuadPart;
}

int64_t PerfFrequency() {
  static const int64_t freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  return freq;
}

double PerfSeconds(int64_t from, int64_t to) {
  return static_cast<double>(to - from) / static_cast<double>(PerfFrequency());
}

void SleepMs(int ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

void SleepMicros(int us) {
  if (us <= 0) return;
  if (us >= 2000) {
    Sleep(static_cast<DWORD>(us / 1000));
    return;
  }
  // Sleep's granularity is a scheduler tick (often 15.6 ms): short waits yield until the counter
  // has moved on far enough.
  int64_t end = PerfCounter() + static_cast<int64_t>(us) * PerfFrequency() / 1000000;
  while (PerfCounter() < end) SwitchToThread();
}

[[noreturn]] void ExitProcessNow(int code) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));
}

GpuBackend PreferredGpuBackend() { return GpuBackend::D3D12; }

std::span<const GpuBackend> GpuBackendOrder() {
  // Direct3D 12 is the game's own back end; a machine without its shader compiler libraries (or
  // a compatibility layer without Direct3D) still draws through Direct3D 11 or Vulkan.
  static const GpuBackend order[] = {GpuBackend::D3D12, GpuBackend::D3D11, GpuBackend::Vulkan};
  return order;
}

}  // namespace plat
