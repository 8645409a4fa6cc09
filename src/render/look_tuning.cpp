// Look tuning: the 28 values behind the period effects and the film pass, their table of ranges,
// and the optional per-user "debug.ini" that replaces single values at start-up.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// 28 short lines make the file; far more is not a tuning file.
constexpr uint64_t cTweakFileMaxBytes = 64 * 1024;

struct TweakState {
  LookTuning look;                                 // the game's values
  std::array<TweakRow, cLookTweakCount> rows{};    // the game's table over `look`
  bool rowsMade = false;
  const TweakRow* registered = nullptr;            // the table LoadTweaks was given
  int registeredCount = 0;
};
TweakState gTweaks;

// One whole line of the file (of any length: cut into pieces, the tail of a long line could read
// as a setting of its own).
void ApplyLine(std::string_view chunk, const TweakRow* table, int rowCount) {
  const size_t eq = chunk.rfind('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = chunk.substr(0, eq);
  // strtof needs a terminated string; a NUL inside the value simply ends the number there.
  std::string valueText(chunk.substr(eq + 1));
  float v = std::strtof(valueText.c_str(), nullptr);
  // "nan" parses as a number; it would poison the shaders, so it counts as no number at all.
  if (std::isnan(v)) v = 0.0f;
  for (int i = 0; i < rowCount; ++i) {
    const TweakRow& row = table[i];
    const size_t g = std::strlen(row.group), n = std::strlen(row.name);
    if (key.size() != g + 1 + n) continue;
    if (key.compare(0, g, row.group) != 0 || key[g] != '|' || key.compare(g + 1, n, row.name) != 0) continue;
    *row.value = v < row.min ? row.min : (v > row.max ? row.max : v);
  }
}

}  // namespace

std::array<TweakRow, cLookTweakCount> MakeLookTweakTable(LookTuning* s) {
  return {{
      {"PSX geometry", "Texture warp", &s->textureWarp, 0, 1, 0.05f},
      {"PSX geometry", "Vertex snap 1/px", &s->vertexSnap, 1, 16, 1},
      {"PSX pixel", "Dither", &s->dither, 0, 2, 0.1f},
      {"PSX pixel", "15-bit colour", &s->colour15, 0, 1, 1},
      {"PSX pixel", "Light steps", &s->lightSteps, 0, 1, 1},
      {"PSX pixel", "Overbright cap", &s->overbrightCap, 1, 4, 0.1f},
      {"PSX pixel", "Depth cue", &s->depthCue, 0, 1, 0.05f},
      {"Film light", "Diffusion", &s->diffusion, 0, 1, 0.01f},
      {"Film light", "Diffusion radius", &s->diffusionRadius, 0, 8, 0.2f},
      {"Film light", "Halation", &s->halation, 0, 2, 0.05f},
      {"Film light", "Glow", &s->glow, 0, 0.2f, 0.002f},
      {"Film light", "Glow radius", &s->glowRadius, 0, 30, 1},
      {"Film light", "Warm glow", &s->warmGlow, 0, 1, 0.01f},
      {"Film light", "Vignette", &s->vignette, 0, 1, 0.02f},
      {"Tone map", "Tone map", &s->toneMap, 0, 1, 1},
      {"Tone map", "Exposure", &s->exposure, 0.5f, 15, 0.1f},
      {"Tone map", "White point", &s->whitePoint, 1, 30, 0.2f},
      {"Grade", "Warm tint", &s->warmTint, 0, 2, 0.05f},
      {"Grade", "Shadow tone", &s->shadowTone, 0, 3, 0.1f},
      {"Grade", "Highlight tone", &s->highlightTone, 0, 3, 0.1f},
      {"Grade", "Saturation", &s->saturation, 0, 2, 0.05f},
      {"Grade", "Temperature", &s->temperature, -3, 3, 0.1f},
      {"Grade", "Black point", &s->blackPoint, 0, 0.3f, 0.005f},
      {"Grade", "Contrast", &s->contrast, 0, 1, 0.05f},
      {"Grain", "Grain", &s->grain, 0, 0.3f, 0.005f},
      {"Grain", "Grain size", &s->grainSize, 0.5f, 4, 0.25f},
      {"Menu", "Pause dim", &s->pauseDim, 0, 1, 0.05f},
      {"Menu", "Title shake", &s->titleShake, 0, 3, 0.1f},
  }};
}

const LookTuning& GetLookTuning() { return gTweaks.look; }

const TweakRow* GetLookTweakTable() {
  if (!gTweaks.rowsMade) {
    gTweaks.rows = MakeLookTweakTable(&gTweaks.look);
    gTweaks.rowsMade = true;
  }
  return gTweaks.rows.data();
}

void ApplyTweakText(std::string_view text, const TweakRow* table, int rowCount) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    ApplyLine(text.substr(pos, next - pos), table, rowCount);
    pos = next;
  }
}

void LoadTweaks(const TweakRow* table, int rowCount, bool readFile) {
  gTweaks.registered = table;
  gTweaks.registeredCount = rowCount;
  if (!readFile || !table || rowCount <= 0) return;
  const std::string base = plat::LocalAppDataDir();
  // Without a per-user folder there is no file of ours to read (not a file at the root).
  if (base.empty()) return;
  const std::string path = plat::JoinPath(plat::JoinPath(base, "Quillmere"), "debug.ini");
  std::string text;
  plat::FileFailure why;
  if (!plat::ReadWholeFile(path, &text, cTweakFileMaxBytes, &why)) {
    // Absent is the usual case and says nothing; anything else is worth a line.
    if (!why.missing) LogLinef("render: could not read %s: %s; the defaults stand", path.c_str(), why.reason.c_str());
    return;
  }
  ApplyTweakText(text, table, rowCount);
}

void DrawTweakPanel(UiQuadCallback callback, void* user) {
  // The panel has no visible form in the shipped game; the hook keeps the HUD's call order.
  (void)callback;
  (void)user;
}
