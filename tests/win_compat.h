// The few POSIX calls the tests use to set up their surroundings (environment variables and
// temporary folders), for the Windows build, where the C library names them differently.
// Included ahead of every test source of that build.
#pragma once
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

// Replaces the trailing XXXXXX of `tmpl` and creates that folder; the template as POSIX has it.
inline char* mkdtemp(char* tmpl) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (_mktemp_s(tmpl, strlen(tmpl) + 1) != 0) return nullptr;
    if (_mkdir(tmpl) == 0) return tmpl;
    size_t n = strlen(tmpl);
    if (n >= 6) memcpy(tmpl + n - 6, "XXXXXX", 6);
  }
  return nullptr;
}
#endif
