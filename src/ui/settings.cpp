// The player's settings and "settings.ini": one table drives the defaults, the reader and the
// writer. The reader never trusts the file: every number is clamped, a value that is not a finite
// number leaves the setting alone, and nothing depends on the C locale.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/platform.h"
#include "audio/audio.h"
#include "ui/ui_internal.h"

namespace {

struct SettingsModule {
  Settings settings;
  // LoadSettingsAndMenus searches this for "--safe", so it has to be set before that call.
  std::string commandLine;
};
SettingsModule gSettings;

// The file the game writes is a few hundred bytes; far more is not a settings file.
constexpr uint64_t cSettingsMaxBytes = 64 * 1024;

// In these lists the position is the number kept in Settings, while the file holds the word.
// Changing the order changes what a stored number means to the rest of the program.
constexpr const char* cDisplayNames[] = {"window", "borderless"};
constexpr const char* cScaleNames[] = {"integer", "fit"};
constexpr const char* cPresetNames[] = {"authentic", "clean", "custom"};
constexpr const char* cScareNames[] = {"full", "reduced"};
constexpr const char* cCrosshairNames[] = {"dot", "interact", "off"};

// The three makers decide how a row is read and written: a set floatValue means a float, otherwise
// set choices mean a word, and anything else is an integer.
constexpr SettingRow Int(const char* section, const char* key, int32_t Settings::*v, int32_t lo, int32_t hi,
                         int32_t def) {
  return SettingRow{section, key, v, nullptr, lo, hi, 0, 0, nullptr, 0, def, 0};
}
// The range follows from the number of names, so a stored value can serve as an index into them.
constexpr SettingRow Choice(const char* section, const char* key, int32_t Settings::*v,
                            const char* const* names, int32_t count, int32_t def) {
  return SettingRow{section, key, v, nullptr, 0, count - 1, 0, 0, names, count, def, 0};
}
constexpr SettingRow Float(const char* section, const char* key, float Settings::*v, float lo, float hi,
                           float def) {
  return SettingRow{section, key, nullptr, v, 0, 0, lo, hi, nullptr, 0, 0, def};
}

// Rows of one section must stay together, because the writer starts a new header whenever the
// section changes. The order here is the order in the file.
constexpr SettingRow cRows[cSettingCount] = {
    Choice("video", "display", &Settings::display, cDisplayNames, 2, 0),
    Choice("video", "scale", &Settings::scale, cScaleNames, 2, 0),
    Int("video", "vsync", &Settings::vsync, 0, 1, 1),
    Int("video", "frame_cap", &Settings::frame_cap, 0, 144, 0),
    Int("video", "brightness", &Settings::brightness, -10, 10, 0),
    Choice("video", "psx_preset", &Settings::psx_preset, cPresetNames, 3, 0),
    Int("video", "dither", &Settings::dither, 0, 1, 1),
    Int("video", "affine", &Settings::affine, 0, 1, 1),
    Int("video", "vertex_snap", &Settings::vertex_snap, 0, 1, 1),
    Int("video", "color15", &Settings::color15, 0, 1, 1),
    Int("audio", "master", &Settings::master, 0, 100, 100),
    Int("audio", "effects", &Settings::effects, 0, 100, 100),
    Int("audio", "ambience", &Settings::ambience, 0, 100, 80),
    Int("audio", "music", &Settings::music, 0, 100, 80),
    Int("audio", "captions", &Settings::captions, 0, 1, 0),
    Int("audio", "mono", &Settings::mono, 0, 1, 0),
    Int("audio", "background_audio", &Settings::background_audio, 0, 1, 0),
    Float("controls", "mouse_sens", &Settings::mouse_sens, 0.1f, 3.0f, 1.0f),
    Int("controls", "invert_y", &Settings::invert_y, 0, 1, 0),
    Float("controls", "pad_sens", &Settings::pad_sens, 0.1f, 3.0f, 1.0f),
    Int("controls", "pad_invert_y", &Settings::pad_invert_y, 0, 1, 0),
    Int("controls", "pad_deadzone", &Settings::pad_deadzone, 0, 30, 15),
    Int("access", "caption_size", &Settings::caption_size, 1, 2, 1),
    Int("access", "caption_bg", &Settings::caption_bg, 0, 1, 1),
    Int("access", "menu_text", &Settings::menu_text, 1, 2, 1),
    Int("access", "fov", &Settings::fov, 70, 100, 86),
    Int("access", "reduced_flashing", &Settings::reduced_flashing, 0, 1, 0),
    Choice("access", "scare_intensity", &Settings::scare_intensity, cScareNames, 2, 0),
    Choice("access", "crosshair", &Settings::crosshair, cCrosshairNames, 3, 0),
    Int("boot", "warning_seen", &Settings::warning_seen, 0, 1, 0),
    Int("boot", "calibrated", &Settings::calibrated, 0, 1, 0),
};

// These are the six characters isspace accepts in the "C" locale, listed so that the current
// locale has no say.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view SkipBlanks(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  return v.substr(i);
}

// A base-10 integer as the C library reads one (leading blanks, a sign, digits, the rest
// ignored), saturating instead of overflowing, so any number of digits clamps.
bool ParseInt(std::string_view v, int64_t* out) {
  v = SkipBlanks(v);
  size_t i = 0;
  bool negative = false;
  // The sign is consumed here, so a lone "-" leaves no digits and is refused below.
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  const size_t digitsStart = i;
  int64_t value = 0;
  constexpr int64_t cBig = int64_t(1) << 40;  // far outside every row's range
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    // Once the value reaches 2^40 further digits are skipped over but not added. The largest
    // result is below 2^40 * 10, well inside 64 bits, and the caller's clamp brings it into the
    // row's range.
    if (value < cBig) value = value * 10 + (v[i] - '0');
  }
  // No digits at all, as in "abc", leaves the output untouched. "12px" gives 12.
  if (i == digitsStart) return false;
  *out = negative ? -value : value;
  return true;
}

// A decimal floating-point number, locale-free. Not-a-number and infinities are refused; a
// number too large for a float reads as infinite (and then clamps), one too small as zero.
bool ParseFloat(std::string_view v, double* out) {
  v = SkipBlanks(v);
  // from_chars does not accept a leading plus, so it is removed here. Without the second check
  // "+-1" would then pass as -1.
  if (!v.empty() && v[0] == '+') {
    v.remove_prefix(1);
    if (!v.empty() && v[0] == '-') return false;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
  // An unmoved pointer means that no number was found. Text after a number is ignored, so "1.5x"
  // gives 1.5.
  if (ptr == v.data()) return false;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves value unchanged when the number is out of range, so the text itself has to
    // show which way it went. A minus after the exponent letter means too small: "1e-999" becomes
    // 0 and "1e999" infinity.
    const std::string_view used(v.data(), size_t(ptr - v.data()));
    const size_t e = used.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < used.size() && used[e + 1] == '-';
    const bool negative = !used.empty() && used[0] == '-';
    value = tiny ? 0.0 : (negative ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
    *out = value;
    return true;
  }
  if (!std::isfinite(value)) return false;  // "nan", "inf": the view must never turn NaN
  *out = value;
  return true;
}

// Folds only the letters A to Z, again to stay clear of the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Text that cannot be read leaves the setting as it was, which after loading means its default.
void ApplyValue(const SettingRow& row, std::string_view value, Settings* s) {
  if (row.floatValue) {
    double v = 0;
    if (!ParseFloat(value, &v)) return;
    // Clamped while still a double, so an infinity from ParseFloat turns into the row's limit
    // before it is narrowed to float.
    v = std::fmin(std::fmax(v, double(row.floatMin)), double(row.floatMax));
    s->*row.floatValue = float(v);
  } else if (row.choices) {
    // Only the names count here: "display=1" matches none of them and changes nothing.
    for (int32_t i = 0; i < row.choiceCount; ++i) {
      if (EqualsIgnoringCase(value, row.choices[i])) {
        s->*row.intValue = i;
        return;
      }
    }
  } else {
    int64_t v = 0;
    if (!ParseInt(value, &v)) return;
    // Clamped in 64 bits first, so the cast to 32 bits below cannot lose anything.
    if (v < row.intMin) v = row.intMin;
    if (v > row.intMax) v = row.intMax;
    s->*row.intValue = int32_t(v);
  }
}

// Handles one line; the section string carries the last header seen from one call to the next.
void ApplyLine(std::string_view line, std::string* section, Settings* s) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  line.remove_prefix(start);
  // A semicolon starts a comment anywhere in the line, so a value cannot contain one.
  if (const size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n'))
    line.remove_suffix(1);
  if (line.empty()) return;
  if (line[0] == '[') {
    const size_t close = line.find(']');
    // A header without its closing bracket is skipped and the previous section stays in force.
    if (close != std::string_view::npos) section->assign(line.substr(1, close - 1));
    return;
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  // The two sides are taken as they stand: a blank before the equals sign becomes part of the key,
  // which then matches no row.
  const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
  for (const SettingRow& row : cRows) {
    // Section and key must both match, with case. "version=1" stands before the first header, so
    // its section is empty and no row takes it.
    if (*section == row.section && key == row.key) ApplyValue(row, value, s);
  }
}

// An empty result means there is no per-user folder; callers must check for it before using the
// path.
std::string SettingsPath() {
  const std::string folder = GetGameDataFolder();
  return folder.empty() ? std::string() : plat::JoinPath(folder, "settings.ini");
}

void PassVolumesToSound() { SetAudioVolumes(gSettings.settings.master, gSettings.settings.music); }

}  // namespace

Settings& MutableSettings() { return gSettings.settings; }
const Settings& GetSettings() { return gSettings.settings; }
const std::string& CommandLineText() { return gSettings.commandLine; }
void SetCommandLineText(std::string_view text) { gSettings.commandLine = std::string(text); }

std::span<const SettingRow, cSettingCount> SettingsTable() { return std::span<const SettingRow, cSettingCount>(cRows); }

// Touches only what the table lists. Run-time state such as fadeLevel keeps its value.
void SetSettingDefaults(Settings* s) {
  for (const SettingRow& row : cRows) {
    if (row.floatValue) s->*row.floatValue = row.floatDefault;
    else s->*row.intValue = row.intDefault;
  }
}

// Changes only the settings the text names, so the defaults must be in place beforehand. If a key
// occurs twice, the later line wins, provided its value can be read.
void ApplySettingsText(std::string_view text, Settings* s) {
  std::string section;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    // Without a newline nl is npos and substr takes the rest, so an unfinished last line is still
    // read.
    const std::string_view line = text.substr(0, nl);
    ApplyLine(line, &section, s);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

std::string FormatSettingsText(const Settings& s) {
  std::string out = "version=1\n";
  const char* section = nullptr;
  for (const SettingRow& row : cRows) {
    // Compares the text and not the pointers, since equal literals need not share an address.
    if (!section || std::string_view(section) != row.section) {
      section = row.section;
      out += '[';
      out += section;
      out += "]\n";
    }
    out += row.key;
    out += '=';
    char buf[64];
    if (row.floatValue) {
      float v = s.*row.floatValue;
      // The reader refuses "nan", so a value that is not finite is replaced by the default before
      // it gets into the file.
      if (!std::isfinite(v)) v = row.floatDefault;
      // Two decimals, always with a point: 1 is written as "1.00".
      const auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 2);
      // to_chars adds no terminating zero, so the end must come from the pointer it returns.
      out.append(buf, r.ptr);
    } else if (row.choices) {
      int32_t i = s.*row.intValue;
      // Keeps a value outside the range from indexing past the names.
      if (i < 0) i = 0;
      if (i > row.choiceCount - 1) i = row.choiceCount - 1;
      out += row.choices[i];
    } else {
      const auto r = std::to_chars(buf, buf + sizeof buf, s.*row.intValue);
      out.append(buf, r.ptr);
    }
    out += '\n';
  }
  return out;
}

std::string GetGameDataFolder() {
  const std::string base = plat::LocalAppDataDir();
  // Without a per-user folder there is no place of ours (never a folder at the root).
  return base.empty() ? std::string() : plat::JoinPath(base, "Quillmere");
}

// The order matters: defaults first, then the file over them, then the volumes, which need the
// final values.
void LoadSettingsAndMenus(AtlasAllocFn alloc) {
  PlaceMenuFont(alloc);
  SetSettingDefaults(&gSettings.settings);
  // Found anywhere in the command line, this keeps the defaults and leaves the file unread.
  // SaveSettings does not look at it, so a later save still replaces the file.
  if (gSettings.commandLine.find("--safe") == std::string::npos) {
    const std::string path = SettingsPath();
    std::string text;
    plat::FileFailure why;
    if (path.empty()) {
      LogLine("settings: no per-user folder, settings.ini not read");
    } else if (plat::ReadWholeFile(path, &text, cSettingsMaxBytes, &why)) {
      ApplySettingsText(text, &gSettings.settings);
    } else if (!why.missing) {
      // A missing file is normal on a first run and is not logged; only a file that could not be
      // read is.
      LogLinef("settings: could not read %s: %s; the defaults stand", path.c_str(), why.reason.c_str());
    }
  }
  // Runs on every path, so the sound code gets its volumes even when no file was read.
  PassVolumesToSound();
  ResetMenus();
}

// Returns false if there is no per-user folder or the write fails; the settings in memory stay as
// they are either way.
bool SaveSettings() {
  const std::string folder = GetGameDataFolder();
  if (folder.empty()) {
    LogLine("settings: no per-user folder, settings.ini not written");
    return false;
  }
  // Missing parents are created too (a fresh profile may lack the application-data folder).
  for (size_t i = 1; i <= folder.size(); ++i) {
    // Creates each leading part in turn: for "a/b/c" that is "a", "a/b" and then the whole. The
    // results are not checked, because a folder that is still missing shows up as a failed write
    // below.
    if (i == folder.size() || folder[i] == '/' || folder[i] == '\\') plat::CreateDir(folder.substr(0, i));
  }
  plat::FileFailure why;
  if (!plat::WriteFileAtomic(plat::JoinPath(folder, "settings.ini"), FormatSettingsText(gSettings.settings), &why)) {
    LogLinef("settings: could not write %s/settings.ini: %s", folder.c_str(), why.reason.c_str());
    return false;
  }
  return true;
}

void ApplySoundSettings() { PassVolumesToSound(); }
