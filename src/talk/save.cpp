// The save file ("save.ini"), its ".bak" backup and the ending markers. Nothing is cached: every
// call reopens the files, and every write goes through a ".tmp" sibling and an atomic replace so
// that a crash at any moment leaves either the old or the new save in place.
#include "talk/talk.h"
#include "talk/facts_internal.h"

#include "platform/log.h"
#include "platform/platform.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr const char* cSaveHeader =
    "; Quillmere: one line per thing he knows. Delete this file to forget everything.";
constexpr const char* cSaveFileName = "save.ini";
constexpr const char* cSaveFolderName = "Quillmere";
constexpr int32_t cNightMax = 999999;
// Used-line hashes per "@used=" line. Old readers took lines in 8,191-byte pieces; at nine bytes a
// hash, this keeps every line well inside one piece, and any number of lines may follow.
constexpr size_t cUsedPerLine = 800;
// Far above any save the story writes (a few kilobytes of facts and used-line keys): a larger
// file is not one of ours and is not read whole.
constexpr uint64_t cSaveMaxBytes = uint64_t{16} << 20;
// An ending marker holds one night number.
constexpr uint64_t cMarkerMaxBytes = 64;

// Why the last save of this run failed ("" after a good one): the status shows it until a save
// goes through again.
std::string gLastSaveFailure;

// One log line with the path and the reason; the caller's result says the progress is not kept.
bool SaveFailed(const std::string& path, const std::string& file, const plat::FileFailure& why) {
  gLastSaveFailure = file + ": " + why.reason;
  LogLinef("talk: could not save %s (%s)", path.c_str(), gLastSaveFailure.c_str());
  return false;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads a decimal integer the way "%d" does (white space, sign, digits), saturating instead of
// overflowing. Returns false without digits; `*rest` is what follows the digits.
bool ReadDecimal(std::string_view text, int64_t* out, std::string_view* rest) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (n <= int64_t(INT32_MAX) + 1) n = n * 10 + (text[i] - '0');
  }
  if (i == digits) return false;
  *out = negative ? -n : n;
  if (rest) *rest = text.substr(i);
  return true;
}

// Unsigned hexadecimal up to the first non-hex character; no digits give 0.
uint32_t ReadHex(std::string_view text, bool* anyDigit) {
  uint32_t n = 0;
  *anyDigit = false;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    n = (n << 4) | uint32_t(d);
    *anyDigit = true;
  }
  return n;
}

// Calls `fn` with every trimmed line of `data`, however long: the "@used=" line of a long story
// grows past any fixed buffer.
template <typename Fn>
void ForEachTrimmedLine(std::string_view data, Fn&& fn) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    fn(TrimLine(data.substr(pos, end - pos)));
    pos = end + 1;
  }
}

int EndingIndex(std::string_view name) {
  for (size_t i = 0; i < cEndingNames.size(); ++i) {
    if (name == cEndingNames[i]) return static_cast<int>(i);
  }
  return -1;
}

// The save as text, in the order a reader expects: header, sorted facts, seed, used lines.
std::string BuildSaveText() {
  const auto& facts = FactMapInternal();
  std::vector<const std::pair<const std::string, std::string>*> sorted;
  sorted.reserve(facts.size());
  bool skipped = false;
  for (const auto& kv : facts) {
    // Such a key would split or break its line and read back as other facts (a stray "night="
    // line damages the whole save), so it is left out rather than written.
    if (kv.first.find_first_of("=\r\n") != std::string::npos) {
      skipped = true;
      continue;
    }
    sorted.push_back(&kv);
  }
  if (skipped) LogLine("talk: save skipped a fact key holding \"=\" or a line break");
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

  std::string out = cSaveHeader;
  out += '\n';
  for (const auto* kv : sorted) {
    std::string value = kv->second;
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    out += kv->first;
    out += '=';
    out += value;
    out += '\n';
  }
  char buf[32];
  snprintf(buf, sizeof buf, "@seed=%08x\n", GetStoryRng());
  out += buf;

  std::vector<uint32_t> used(GetUsedLines().begin(), GetUsedLines().end());
  std::sort(used.begin(), used.end());
  size_t i = 0;
  do {
    out += "@used=";
    for (size_t n = 0; n < cUsedPerLine && i < used.size(); ++n, ++i) {
      snprintf(buf, sizeof buf, n == 0 ? "%08x" : ",%08x", used[i]);
      out += buf;
    }
    out += '\n';
  } while (i < used.size());
  return out;
}

// The per-user save folder, LOCALAPPDATA + "/Quillmere"; empty when LOCALAPPDATA is not set.
// Only that variable counts, not the wider per-user data lookup: without it the save stays in
// the current folder rather than in a folder that may not exist and could not be created.
std::string SaveFolder() {
  const char* base = plat::GetEnv("LOCALAPPDATA");
  if (base == nullptr || *base == '\0') return {};
  return plat::JoinPath(base, cSaveFolderName);
}

}  // namespace

std::string SaveFilePath() {
  const char* custom = plat::GetEnv("TALKSAVE");
  if (custom != nullptr && *custom != '\0') return custom;
  std::string folder = SaveFolder();
  if (!folder.empty()) return plat::JoinPath(folder, cSaveFileName);
  return plat::JoinPath(".", cSaveFileName);
}

uint64_t InspectSaveFile(const std::string& path, bool record) {
  std::string data;
  plat::FileFailure why;
  if (!plat::ReadWholeFile(path, &data, cSaveMaxBytes, &why)) {
    // A file that is there but cannot be read (or is no save: a device, a FIFO, a huge file) is a
    // damaged save, not a missing one: its backup may still hold the story.
    if (why.missing) return 0;
    LogLinef("talk: could not read save %s: %s", path.c_str(), why.reason.c_str());
    return cSaveDamagedBit;
  }
  bool header = false;
  bool seed = false;
  bool used = false;
  bool complete = false;
  bool bad = false;
  int64_t night = 0;
  std::string ending;
  ForEachTrimmedLine(data, [&](const std::string& line) {
    if (StartsWith(line, "; Quillmere:")) header = true;
    if (StartsWith(line, "@seed=")) seed = true;
    if (StartsWith(line, "@used=")) used = true;
    if (StartsWith(line, "ending=")) {
      ending = line.substr(7);
      if (line == "ending=true") complete = true;
    }
    if (StartsWith(line, "night=")) {
      if (night != 0) {
        bad = true;  // two nights: which one is the save?
        return;
      }
      int64_t n = 0;
      std::string_view rest;
      if (ReadDecimal(std::string_view(line).substr(6), &n, &rest) && rest.empty() && n >= 1 && n <= cNightMax) {
        night = n;
      } else {
        bad = true;
      }
    }
  });
  bool damaged;
  if (bad) {
    damaged = true;
  } else if (night != 0 && header) {
    damaged = !(seed && used);
  } else {
    damaged = night == 0;
  }
  if (record && !damaged && !ending.empty()) RecordEnding(ending, complete ? int32_t(night) : -1);
  return uint64_t(night) | (damaged ? cSaveDamagedBit : 0) | (complete ? cSaveCompleteBit : 0);
}

uint64_t QuerySaveStatus() {
  const uint64_t failed = gLastSaveFailure.empty() ? 0 : cSaveFailedBit;
  std::string path = SaveFilePath();
  uint64_t status = InspectSaveFile(path, true);
  if ((status & cSaveDamagedBit) == 0) return status | failed;
  uint64_t backup = InspectSaveFile(path + ".bak", false);
  // A backup that already completed the story would undo the ending: never fall back to it.
  if ((backup & cSaveNightMask) != 0 && (backup & (cSaveDamagedBit | cSaveCompleteBit)) == 0) {
    return (backup & cSaveNightMask) | cSaveFromBackupBit | failed;
  }
  return status | failed;
}

std::string LastSaveFailure() { return gLastSaveFailure; }

bool LoadSaveFile() {
  uint64_t status = QuerySaveStatus();
  std::string path = SaveFilePath();
  if ((status & cSaveDamagedBit) != 0) {
    LogLinef("talk: save %s is damaged and has no usable backup; it is kept as %s.damaged when a new game saves",
             path.c_str(), path.c_str());
    return false;
  }
  if ((status & cSaveNightMask) == 0) return false;
  if (status & cSaveFromBackupBit) {
    LogLinef("talk: save %s is damaged; loading its backup %s.bak", path.c_str(), path.c_str());
    path += ".bak";
  }
  std::string data;
  plat::FileFailure why;
  if (!plat::ReadWholeFile(path, &data, cSaveMaxBytes, &why)) {
    LogLinef("talk: could not read save %s: %s", path.c_str(), why.reason.c_str());
    return false;
  }

  ResetFactsToDefaults();
  // A save without a readable seed would leave the generator at 0, where xorshift stays for ever.
  uint32_t seed = cStoryRngStart;
  ForEachTrimmedLine(data, [&](const std::string& line) {
    size_t eq = line.find('=');
    if (line.empty() || eq == std::string::npos) return;
    std::string_view key = std::string_view(line).substr(0, eq);
    std::string_view value = std::string_view(line).substr(eq + 1);
    bool any = false;
    if (key == "@seed") {
      uint32_t s = ReadHex(value, &any);
      seed = s != 0 ? s : cStoryRngStart;
    } else if (key == "@used") {
      for (const std::string& piece : SplitAndTrim(value, ',')) {
        if (piece.empty()) continue;
        MarkLineUsedInternal(ReadHex(piece, &any));
      }
    } else {
      SetFact(key, value);
    }
  });
  SetStoryRng(seed);
  return true;
}

bool WriteSaveFile() {
  // Created even when TALKSAVE names another place, so the per-user folder always exists.
  std::string folder = SaveFolder();
  if (!folder.empty()) plat::CreateDir(folder);
  std::string path = SaveFilePath();
  plat::FileFailure why;
  // A save path that names a device, a FIFO or a folder is refused before anything is written
  // beside it; a link is followed, and the temporary file sits beside the file it leads to.
  std::string target;
  if (!plat::ResolveReplaceTarget(path, &target, &why)) return SaveFailed(path, path, why);
  std::string tmp = target + ".tmp";
  // The new save is whole on disk before anything else changes: a failed write leaves both the
  // save and its backup as they were (and the partial ".tmp", which the next save overwrites).
  if (!plat::WriteFileDurable(tmp, BuildSaveText(), &why)) return SaveFailed(path, tmp, why);
  if ((InspectSaveFile(path, false) & cSaveDamagedBit) == 0) {
    // Keep the last good save as the backup before it is replaced; a damaged one is not worth
    // keeping there and would push out the good backup.
    plat::FileFailure copyWhy;
    if (plat::PathExists(path) && !plat::CopyFileOver(path, path + ".bak", &copyWhy)) {
      LogLinef("talk: could not copy save %s to its backup: %s", path.c_str(), copyWhy.reason.c_str());
    }
  } else {
    // A damaged save about to be written over may still be mended by hand: keep the newest one.
    plat::FileFailure copyWhy;
    if (plat::CopyFileOver(path, path + ".damaged", &copyWhy)) {
      LogLinef("talk: damaged save %s kept as %s.damaged", path.c_str(), path.c_str());
    } else {
      LogLinef("talk: could not keep damaged save %s as %s.damaged: %s", path.c_str(), path.c_str(),
               copyWhy.reason.c_str());
    }
  }
  if (!plat::ReplaceFile(tmp, path, &why)) return SaveFailed(path, tmp, why);
  gLastSaveFailure.clear();
  return true;
}

std::string EndingMarkerPath(int32_t ending) {
  if (ending < 0 || ending >= int32_t(cEndingNames.size())) return {};
  return SaveFilePath() + ".ending." + cEndingNames[size_t(ending)];
}

int32_t ReadEndingMarker(uint32_t ending) {
  if (ending >= cEndingNames.size()) return 0;
  std::string data;
  plat::FileFailure why;
  const std::string path = EndingMarkerPath(int32_t(ending));
  if (!plat::ReadWholeFile(path, &data, cMarkerMaxBytes, &why)) {
    if (!why.missing) LogLinef("talk: could not read ending marker %s: %s", path.c_str(), why.reason.c_str());
    return 0;
  }
  int64_t n = 0;
  if (!ReadDecimal(data, &n, nullptr) || n < -1 || n > cNightMax) return 0;
  return int32_t(n);
}

void RecordEnding(std::string_view name, int32_t night) {
  int index = EndingIndex(name);
  if (index < 0) return;
  int32_t m = ReadEndingMarker(uint32_t(index));
  // The marker keeps the earliest positive night; an unrecorded night (≤ 0) never replaces one.
  if (m != 0 && (night <= 0 || (m > 0 && night >= m))) return;
  plat::FileFailure why;
  if (!plat::WriteFileAtomic(EndingMarkerPath(index), std::to_string(night) + "\n", &why)) {
    LogLinef("talk: could not record ending %s in %s: %s", cEndingNames[size_t(index)],
             EndingMarkerPath(index).c_str(), why.reason.c_str());
  }
}
