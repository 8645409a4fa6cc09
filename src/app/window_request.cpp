// The window size asked for through SHOTWH.
#include <cstdlib>
#include <cstring>

#include "app/app.h"

namespace {

constexpr int cMaxWindowSide = 16384;

// Reads a positive integer at the start of `s`; -1 when there is none or it is out of range.
int ReadSide(const char* s) {
  if (!s || *s < '0' || *s > '9') return -1;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (v <= 0 || v > cMaxWindowSide) return -1;
  return static_cast<int>(v);
}

}  // namespace

WindowRequest ParseWindowRequest(const char* shotwh) {
  WindowRequest req;
  if (!shotwh) return req;
  req.isSet = true;
  int w = ReadSide(shotwh);
  if (w < 0) return req;  // unreadable: the default size
  req.width = w;
  if (const char* x = std::strchr(shotwh, 'x')) {
    int h = ReadSide(x + 1);
    if (h > 0) req.height = h;
  }
  return req;
}

