// Any bytes as "debug.ini": every value must stay inside its row's range, never NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LookTuning look;
  const auto table = MakeLookTweakTable(&look);
  ApplyTweakText(std::string_view(reinterpret_cast<const char*>(data), size), table.data(), cLookTweakCount);
  LookTuning defaults;
  const auto defaultRows = MakeLookTweakTable(&defaults);
  for (int i = 0; i < cLookTweakCount; ++i) {
    const TweakRow& row = table[i];
    const float v = *row.value;
    if (std::isnan(v)) std::abort();
    // A row the file did not touch keeps its default, which may lie outside the range (64 snap).
    if (v != *defaultRows[i].value && (v < row.min || v > row.max)) std::abort();
  }
  return 0;
}
