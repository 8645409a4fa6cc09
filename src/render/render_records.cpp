// Packing of the renderer's own GPU records: lights, frame and film uniforms, instance records,
// scene and overlay vertices. Pure arithmetic; the GPU side copies the results into buffers.
#include <cmath>
#include <cstring>

#include "render/render.h"

namespace {

// Turns a world-space offset into camera space: first about the vertical axis by yaw, then
// about the camera's x axis by pitch. The identity pose leaves the vector as it is.
void ToCamera(const LightPose& pose, float dx, float dy, float dz, float out[3]) {
  const float c = pose.cosYaw, s = pose.sinYaw, cp = pose.cosPitch, sp = pose.sinPitch;
  const float u = dx * s + dz * c;
  out[0] = dx * c - dz * s;
  out[1] = dy * cp - u * sp;
  out[2] = dy * sp + u * cp;
}

}  // namespace

void PackLights(const LightPose& pose, std::span<const rt::ProbeLight> lights, LightBlock* out) {
  std::memset(static_cast<void*>(out), 0, sizeof(LightBlock));
  const size_t n = lights.size() < size_t(cLightBlockLights) ? lights.size() : size_t(cLightBlockLights);
  for (size_t i = 0; i < n; ++i) {
    const rt::ProbeLight& l = lights[i];
    float cam[3];
    ToCamera(pose, l.position[0] - pose.x, l.position[1] - pose.y, l.position[2] - pose.z, cam);
    out->positionRange[i][0] = cam[0];
    out->positionRange[i][1] = cam[1];
    out->positionRange[i][2] = cam[2];
    out->positionRange[i][3] = l.range;
    for (int k = 0; k < 3; ++k) out->colourExtraB[i][k] = l.colour[k] * l.intensity;
    out->colourExtraB[i][3] = l.extraB;
    float d[3] = {l.direction[0], l.direction[1], l.direction[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A zero axis (no cone) stays zero rather than becoming NaN.
    if (len > 1e-6f) {
      for (float& v : d) v /= len;
    }
    ToCamera(pose, d[0], d[1], d[2], cam);
    out->directionOuter[i][0] = cam[0];
    out->directionOuter[i][1] = cam[1];
    out->directionOuter[i][2] = cam[2];
    out->directionOuter[i][3] = l.outerCos;
    out->innerExtraA[i][0] = l.innerCos;
    out->innerExtraA[i][1] = l.extraA;
  }
  out->count = uint32_t(n);
}

void SetLightBlockLook(LightBlock* block, const LookTuning& look, bool gameMenuOpen) {
  block->textureWarp = look.textureWarp;
  // The dither pattern crawls under a still menu backdrop, so it is off while one is open.
  block->dither = gameMenuOpen ? 0.0f : look.dither;
  block->colour15 = look.colour15;
  block->lightSteps = look.lightSteps;
  block->overbrightCap = look.overbrightCap;
  block->depthCue = look.depthCue;
}

float SequenceClock(float trueEndingTimer, float tapeTimer, bool secondRing) {
  if (tapeTimer < 0.0f || trueEndingTimer >= 0.0f) return trueEndingTimer;
  return (secondRing ? -12.0f : -2.0f) - tapeTimer;
}

FrameGlobals MakeFrameGlobals(float x, float eyeY, float z, float yaw, float pitch, float focalLength,
                              float sceneLevel, float vertexSnap, float time, float peepholeBlend,
                              float sequenceClock) {
  FrameGlobals g;
  g.cameraPos[0] = x;
  g.cameraPos[1] = eyeY;
  g.cameraPos[2] = z;
  g.focalLength = focalLength;
  g.cosYaw = std::cos(yaw);
  g.sinYaw = std::sin(yaw);
  g.cosPitch = std::cos(pitch);
  g.sinPitch = std::sin(pitch);
  g.sceneLevel = sceneLevel;
  g.vertexSnap = vertexSnap;
  g.time = time;
  g.peepholeBlend = peepholeBlend;
  g.sequenceClock = sequenceClock;
  return g;
}

FilmParams MakeFilmParams(float imageX, float imageY, float imageScale, float time, float screenFade,
                          int brightness, const LookTuning& look) {
  FilmParams f;
  f.imageX = imageX;
  f.imageY = imageY;
  f.imageScale = imageScale;
  f.time = time;
  f.diffusion = look.diffusion;
  f.halation = look.halation;
  f.glow = look.glow;
  f.warmGlow = look.warmGlow;
  f.vignette = look.vignette;
  f.toneMap = look.toneMap;
  // Each brightness step is about 1.083×; exp2(0) is exactly 1, so 0 leaves the value as tuned.
  f.exposure = look.exposure * std::exp2(float(brightness) * 0.115f);
  f.whitePoint = look.whitePoint;
  f.warmTint = look.warmTint;
  f.shadowTone = look.shadowTone;
  f.highlightTone = look.highlightTone;
  f.saturation = look.saturation;
  f.grain = look.grain;
  f.grainSize = look.grainSize;
  f.glowRadius = look.glowRadius;
  f.diffusionRadius = look.diffusionRadius;
  f.screenFade = screenFade;
  f.temperature = look.temperature;
  f.blackPoint = look.blackPoint;
  f.contrast = look.contrast;
  return f;
}

GpuInstance MakeGpuInstance(const GpuInstanceSource& src) {
  GpuInstance g;
  float r[9];
  if (src.matrix) {
    std::memcpy(r, src.matrix, sizeof(r));
  } else {
    const float c = std::cos(src.yaw), s = std::sin(src.yaw);
    const float yawRows[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    std::memcpy(r, yawRows, sizeof(r));
  }
  for (int i = 0; i < 3; ++i) {
    g.rows[i][0] = r[i * 3 + 0];
    g.rows[i][1] = r[i * 3 + 1];
    g.rows[i][2] = r[i * 3 + 2];
    g.rows[i][3] = src.position[i];
  }
  const bool hidden = src.isVisitor && src.creatureShown;
  // The shown creature is drawn by its own shading path: no tint and no ordinary shading.
  const float v = hidden ? 0.0f : (src.isCeilgrid ? 2.16f : 3.6f);
  g.tint[0] = v * 0.3f;
  g.tint[1] = v * 0.27f;
  g.tint[2] = v * 0.24f;
  g.tint[3] = 1.0f;
  g.shadeWeight = hidden ? 0.0f : 1.0f;
  g.kind = -1;
  if (src.emissive) {
    const float glow = src.hasLinkedLight ? 2.0f * src.linkedDimmer : 2.0f;
    g.tint[0] = g.tint[1] = g.tint[2] = glow;
    g.kind = 1;
  }
  if (src.isVisitor) g.kind = src.emissive ? 3 : 2;
  g.firstVertex = src.modelFirstVertex < 0 ? 0u : uint32_t(src.modelFirstVertex);
  return g;
}

SceneVertex MakeSceneVertex(const float* modelVertex, uint64_t atlasSlot, uint8_t screenFlag,
                            uint8_t furtherFlag1, uint8_t furtherFlag2) {
  SceneVertex v;
  std::memcpy(v.position, modelVertex, 8 * sizeof(float));
  const uint16_t ax = uint16_t(atlasSlot & 0xFFFF);
  v.atlasXFlags = uint16_t((ax & 0x0FFF) | (screenFlag ? 1u << 14 : 0u) | (furtherFlag1 ? 1u << 13 : 0u) |
                           (furtherFlag2 ? 1u << 12 : 0u));
  v.atlasY = uint16_t((atlasSlot >> 16) & 0xFFFF);
  v.atlasW = uint16_t((atlasSlot >> 32) & 0xFFFF);
  v.atlasH = uint16_t((atlasSlot >> 48) & 0xFFFF);
  return v;
}

void MakeOverlayQuad(float x0, float y0, float x1, float y1, uint16_t atlasX, uint16_t atlasY,
                     uint16_t cellW, uint16_t cellH, uint8_t r, uint8_t g, uint8_t b,
                     OverlayVertex out[6]) {
  const float w = float(cellW), h = float(cellH);
  // Two triangles: top-left, top-right, bottom-right and top-left, bottom-right, bottom-left.
  const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, w, 0}, {x1, y1, w, h},
                               {x0, y0, 0, 0}, {x1, y1, w, h}, {x0, y1, 0, h}};
  for (int i = 0; i < 6; ++i) {
    OverlayVertex& v = out[i];
    v.x = corners[i][0];
    v.y = corners[i][1];
    v.u = corners[i][2];
    v.v = corners[i][3];
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = 255;
    v.atlasX = atlasX;
    v.atlasY = atlasY;
    v.cellW = cellW;
    v.cellH = cellH;
  }
}
