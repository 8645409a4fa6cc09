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

bool ReadWholeFile(const std::string& path, std::string* out, FileFailure* why) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(why);
  std::string data;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      Failed(why);
      CloseHandle(h);
      return false;
    }
    if (got == 0) break;
    data.append(buf, got);
  }
  CloseHandle(h);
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
  // Write-through: the call returns only once the move is on the disk.
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Failed(why);
  return true;
}

bool WriteFileDurable(const std::string& path, std::string_view data, FileFailure* why) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(why);
  bool ok = WriteAll(h, data.data(), data.size()) && FlushFileBuffers(h);
  if (!ok) Failed(why);
  if (!CloseHandle(h) && ok) {
    Failed(why);
    ok = false;
  }
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, FileFailure* why) {
  std::string tmp = path + ".tmp";
  if (!WriteFileDurable(tmp, data, why) || !ReplaceFile(tmp, path, why)) {
    DeleteFileW(Wide(tmp).c_str());
    return false;
  }
  return true;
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
