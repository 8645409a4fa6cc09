// settings.ini reader: any bytes leave every value in range and finite, and writing, reading the
// written file and writing again gives the same file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Settings s;
  ApplySettingsText(std::string_view(reinterpret_cast<const char*>(data), size), &s);
  for (const SettingRow& row : SettingsTable()) {
    if (row.floatValue) {
      const float v = s.*row.floatValue;
      if (!std::isfinite(v) || v < row.floatMin || v > row.floatMax) std::abort();
    } else {
      const int32_t v = s.*row.intValue;
      if (v < row.intMin || v > row.intMax) std::abort();
    }
  }
  const std::string once = FormatSettingsText(s);
  Settings again;
  ApplySettingsText(once, &again);
  if (FormatSettingsText(again) != once) std::abort();
  return 0;
}
