// Log writer and fatal report.
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {
void (*gEcho)(const char* line) = nullptr;
bool gFatalBox = false;
bool gLogFile = true;  // constant-initialised: a static initialiser elsewhere may set it first
}  // namespace

void SetFatalReportBox(bool show) { gFatalBox = show; }

void SetLogEcho(void (*echo)(const char* line)) { gEcho = echo; }

void SetLogFileEnabled(bool enabled) { gLogFile = enabled; }

void LogLine(const char* text) {
  if (gEcho) gEcho(text ? text : "");
  if (!gLogFile) return;
  std::FILE* f = std::fopen(cLogFileName, "ab");  // binary: "\n" ends a line on every platform
  if (!f) return;  // a read-only folder loses the line, by design
  std::fprintf(f, "%s\n", text ? text : "");
  std::fclose(f);
}

void LogLinef(const char* fmt, ...) {
  char small[512];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) {
    va_end(ap2);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    va_end(ap2);
    LogLine(small);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, ap2);
  va_end(ap2);
  big.resize(static_cast<size_t>(n));
  LogLine(big.c_str());
}

void FatalReport(const char* logText, const char* boxText) {
  LogLine(logText);
  if (gFatalBox) {
    plat::ShowMessageBox("Quillmere", boxText ? boxText : logText);
  } else {
    std::fprintf(stderr, "%s\n", logText ? logText : "");
    std::fflush(stderr);
  }
  plat::ExitProcessNow(1);
}
