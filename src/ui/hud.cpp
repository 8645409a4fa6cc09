// The HUD composer: the overlay vertex list, the frame's composition, the decoder that reads a
// vertex list back as text, and the HUDDUMP trace built on it.
#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "platform/platform.h"
#include "story/story.h"
#include "talk/talk.h"
#include "ui/ui_internal.h"

namespace {

struct HudModule {
  HudInputs inputs;
  UiHooks hooks;
  std::vector<OverlayVertex> overlay;
  uint32_t capacity = 0;
  std::string dumpPath;
  std::string lastDump;  // the text last handed to the file, written or not
  std::string dumpScratch;
  bool dumpFailing = false;  // the last write failed and said so
};
HudModule gHud;

void WriteHudDump() {
  std::string& text = gHud.dumpScratch;
  text = DecodeOverlay(gHud.overlay, FontX(), FontY());
  if (gHud.hooks.appendHudDumpLines) gHud.hooks.appendHudDumpLines(text);
  if (text == gHud.lastDump) return;
  gHud.lastDump = text;
  // Swapped in whole, never flushed to the disk: a test reads it many times a second, and a
  // frame that waited on the disk would be a frame late. A failed write is tried again at the
  // next change; the first failure of a run of them says why, the rest are quiet.
  plat::FileFailure why;
  const bool written = plat::WriteFileAtomicUnsynced(gHud.dumpPath, text, &why);
  if (!written && !gHud.dumpFailing) LogLinef("HUDDUMP: could not write %s: %s", gHud.dumpPath.c_str(), why.reason.c_str());
  gHud.dumpFailing = !written;
}

// ---- Decoder ---------------------------------------------------------------------------------

struct DecodedQuad {
  float x, y, w, h;
  int kind;  // 0 other, 1 fill, 2 upper glyph, 3 lower glyph
  char ch;
  uint16_t ax, ay, cw, chh;
  uint8_t r, g, b;
};

struct Run {
  float x = 0, y = 0, size = 0;
  int kind = 0;
  uint8_t r = 0, g = 0, b = 0;
  float advance = 0, lastX = 0;
  std::string text;
  bool shadow = false;
};

bool SameColour(const DecodedQuad& a, const Run& r) { return a.r == r.r && a.g == r.g && a.b == r.b; }

void AppendColour(std::string& out, uint8_t r, uint8_t g, uint8_t b) {
  char buf[16];
  // Vertices hold half values; show them at the scale they were drawn with.
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", std::min(255, r * 2), std::min(255, g * 2), std::min(255, b * 2));
  out += buf;
}

void AppendNumber(std::string& out, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  out += buf;
}

}  // namespace

HudInputs& Hud() { return gHud.inputs; }
void SetUiHooks(const UiHooks& hooks) { gHud.hooks = hooks; }
const UiHooks& GetUiHooks() { return gHud.hooks; }
std::vector<OverlayVertex>& OverlayVertexList() { return gHud.overlay; }
void SetOverlayCapacity(uint32_t vertices) { gHud.capacity = vertices; }
void SetHudDumpPath(std::string path) {
  gHud.dumpPath = std::move(path);
  gHud.lastDump.clear();
  gHud.dumpFailing = false;
}

void EmitOverlayQuad(float x0, float y0, float x1, float y1, uint16_t atlasX, uint16_t atlasY,
                     uint16_t cellW, uint16_t cellH, uint8_t r, uint8_t g, uint8_t b) {
  if (gHud.overlay.size() + 6 > gHud.capacity) return;
  const size_t at = gHud.overlay.size();
  gHud.overlay.resize(at + 6);
  MakeOverlayQuad(x0, y0, x1, y1, atlasX, atlasY, cellW, cellH, r, g, b, gHud.overlay.data() + at);
}

void OverlayQuadCallback(const UiQuad& q, void*) {
  EmitOverlayQuad(q.x, q.y, q.x + q.w, q.y + q.h, q.atlasX, q.atlasY, q.cellW, q.cellH, uint8_t(q.r >> 1),
                  uint8_t(q.g >> 1), uint8_t(q.b >> 1));
}

void ComposeHudFrame();

void ComposeHud() {
  gHud.overlay.clear();
  ComposeHudFrame();
  DrawTweakPanel(OverlayQuadCallback, nullptr);
  if (!gHud.dumpPath.empty()) WriteHudDump();
}

void ComposeHudInto(std::vector<OverlayVertex>& overlay) {
  ComposeHud();
  overlay.swap(gHud.overlay);  // both buffers keep their storage: no allocation once warm
  gHud.overlay.clear();
}

std::string DecodeOverlay(std::span<const OverlayVertex> vertices, uint16_t fontX, uint16_t fontY) {
  std::vector<DecodedQuad> quads;
  quads.reserve(vertices.size() / 6);
  for (size_t i = 0; i + 6 <= vertices.size(); i += 6) {
    const OverlayVertex& a = vertices[i];
    const OverlayVertex& c = vertices[i + 2];
    DecodedQuad q{a.x, a.y, c.x - a.x, c.y - a.y, 0, 0, a.atlasX, a.atlasY, a.cellW, a.cellH, a.r, a.g, a.b};
    const int fx = int(a.atlasX) - fontX, fy = int(a.atlasY) - fontY;
    if (fx == 121 && fy == 41 && a.cellW == 6 && a.cellH == 6) {
      q.kind = 1;
    } else if (a.cellW == 8 && a.cellH == 8 && fx >= 0 && fx < 128 && fx % 8 == 0 && fy % 8 == 0 &&
               ((fy >= 0 && fy < 48) || (fy >= 64 && fy < 112))) {
      const bool lower = fy >= 64;
      q.kind = lower ? 3 : 2;
      q.ch = char(32 + fx / 8 + 16 * ((lower ? fy - 64 : fy) / 8));
    }
    quads.push_back(q);
  }

  std::vector<Run> runs;
  std::string out;
  auto flushRuns = [&]() {
    // A run in a dark colour followed by the same text one or two units up and left is its shadow.
    for (size_t i = 0; i < runs.size(); ++i) {
      Run& r = runs[i];
      if (i + 1 < runs.size()) {
        const Run& n = runs[i + 1];
        const float dx = r.x - n.x, dy = r.y - n.y;
        if (n.text == r.text && n.kind == r.kind && n.size == r.size && dx >= 1 && dx <= 2 && dy >= 1 && dy <= 2 &&
            r.r < 10 && r.g < 10 && r.b < 10) {
          runs[i + 1].shadow = true;
          continue;
        }
      }
      out += "text ";
      AppendNumber(out, r.x);
      out += ',';
      AppendNumber(out, r.y);
      out += r.kind == 3 ? " lower " : " upper ";
      AppendNumber(out, r.size);
      out += ' ';
      AppendColour(out, r.r, r.g, r.b);
      if (r.shadow) out += " shadow";
      out += " \"" + r.text + "\"\n";
    }
    runs.clear();
  };

  for (size_t i = 0; i < quads.size(); ++i) {
    const DecodedQuad& q = quads[i];
    if (q.kind < 2) {
      flushRuns();
      out += q.kind == 1 ? "box " : "quad ";
      AppendNumber(out, q.x);
      out += ',';
      AppendNumber(out, q.y);
      out += ',';
      AppendNumber(out, q.w);
      out += ',';
      AppendNumber(out, q.h);
      out += ' ';
      if (q.kind == 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "atlas %u,%u,%u,%u ", q.ax, q.ay, q.cw, q.chh);
        out += buf;
      }
      AppendColour(out, q.r, q.g, q.b);
      out += '\n';
      continue;
    }
    // A glyph drawn just before the same glyph one or two units up-left, in black, is a per-glyph
    // shadow (DrawText): it is no character of its own.
    bool shadowed = false;
    if (i + 1 < quads.size()) {
      const DecodedQuad& n = quads[i + 1];
      const float dx = q.x - n.x, dy = q.y - n.y;
      if (n.kind == q.kind && n.ch == q.ch && n.w == q.w && dx >= 1 && dx <= 2 && dy >= 1 && dy <= 2 &&
          (q.r != n.r || q.g != n.g || q.b != n.b) && q.r < 10 && q.g < 10 && q.b < 10) {
        shadowed = true;
        ++i;
      }
    }
    const DecodedQuad& gq = quads[i];
    bool joined = false;
    if (!runs.empty()) {
      Run& r = runs.back();
      if (r.kind == gq.kind && r.size == gq.w && r.y == gq.y && SameColour(gq, r) && gq.x > r.lastX) {
        // A gap of more than eight spaces is another text that happens to share the line.
        const float steps = (gq.x - r.lastX) / r.advance;
        if (steps >= 0.99f && steps < 9.5f && std::fabs(steps - std::round(steps)) < 0.01f) {
          r.text.append(size_t(std::round(steps)) - 1, ' ');
          joined = true;
        } else if (r.text.size() == 1 && r.size >= 16 && gq.x - r.lastX <= r.size * 1.25f) {
          r.advance = gq.x - r.lastX;  // big headings step by their own advance: take it from the first pair
          joined = true;
        }
        if (joined) {
          r.text += gq.ch;
          r.lastX = gq.x;
          r.shadow = r.shadow || shadowed;
        }
      }
    }
    if (!joined) {
      Run r;
      r.x = gq.x;
      r.y = gq.y;
      r.size = gq.w;
      r.kind = gq.kind;
      r.r = gq.r;
      r.g = gq.g;
      r.b = gq.b;
      r.advance = gq.kind == 2 ? gq.w * 0.75f : gq.w;
      r.lastX = gq.x;
      r.text += gq.ch;
      r.shadow = shadowed;
      runs.push_back(r);
    }
  }
  flushRuns();
  return out;
}
