// Renderer: GPU records and uniform packing, 2D primitives, look tuning, mesh records and
// bounding-volume hierarchies (CPU side); device bring-up, resources, pipelines, frame rendering
// and the probe lighting (GPU side).
#pragma once

// ============================================================================================
// [SECTION] CPU side: GPU records, 2D primitives, look tuning, BVH, probe grid and lights
// ============================================================================================
// Everything in this section is plain data and arithmetic (library qm_render_core): no device,
// no WebGPU types, tested headless. The byte layouts are shared with the WGSL sources, so every
// record carries static_asserts on its size and field offsets. All values are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- GPU records of the renderer's own passes ------------------------------------------------

/// Frame uniform "globals" (scene group 0 binding 0), 64 bytes, filled once per frame.
struct FrameGlobals {
  float cameraPos[3] = {};   // PlayerPose x, eye height, z (m)
  float focalLength = 0;     // director's focal length (171 in ordinary play)
  float cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;
  float const11_6 = 11.6f;   // shader constants, fixed values
  float const116 = 116.0f;
  float sceneLevel = 1;      // MenuSceneLevel: brightness of the 3D scene under the menus
  float vertexSnap = 64;     // tuning "PSX geometry" / "Vertex snap 1/px"
  float time = 0;            // s, sum of all frame times passed to the renderer
  float const3 = 3.0f;
  float peepholeBlend = 0;   // 0..1 blend toward the peephole view
  float sequenceClock = -1;  // see SequenceClock
};
static_assert(sizeof(FrameGlobals) == 64);
static_assert(offsetof(FrameGlobals, focalLength) == 12 && offsetof(FrameGlobals, cosYaw) == 16 &&
              offsetof(FrameGlobals, sinPitch) == 28 && offsetof(FrameGlobals, const11_6) == 32 &&
              offsetof(FrameGlobals, sceneLevel) == 40 && offsetof(FrameGlobals, vertexSnap) == 44 &&
              offsetof(FrameGlobals, time) == 48 && offsetof(FrameGlobals, const3) == 52 &&
              offsetof(FrameGlobals, peepholeBlend) == 56 && offsetof(FrameGlobals, sequenceClock) == 60);

/// Most lights the scene pass's light block holds.
inline constexpr int cLightBlockLights = 8;

/// Light uniform "lights view" (camera space) / "lights world" (world space), 544 bytes.
struct LightBlock {
  float positionRange[cLightBlockLights][4] = {};   // x, y, z, range
  float colourExtraB[cLightBlockLights][4] = {};    // rgb × intensity × dimmer, extraB
  float directionOuter[cLightBlockLights][4] = {};  // normalised cone axis, outerCos
  float innerExtraA[cLightBlockLights][4] = {};     // innerCos, extraA, 0, 0
  uint32_t count = 0;                               // lights packed, 0..8
  float textureWarp = 0;
  float dither = 0;
  float colour15 = 0;
  float lightSteps = 0;
  float overbrightCap = 0;
  float depthCue = 0;
  uint32_t zero = 0;
};
static_assert(sizeof(LightBlock) == 544);
static_assert(offsetof(LightBlock, colourExtraB) == 128 && offsetof(LightBlock, directionOuter) == 256 &&
              offsetof(LightBlock, innerExtraA) == 384 && offsetof(LightBlock, count) == 512 &&
              offsetof(LightBlock, textureWarp) == 516 && offsetof(LightBlock, dither) == 520 &&
              offsetof(LightBlock, colour15) == 524 && offsetof(LightBlock, lightSteps) == 528 &&
              offsetof(LightBlock, overbrightCap) == 532 && offsetof(LightBlock, depthCue) == 536 &&
              offsetof(LightBlock, zero) == 540);

/// Film-pass uniform "film" (film group binding 0), 96 bytes.
struct FilmParams {
  float imageX = 0, imageY = 0;  // window pixels, letterbox offset
  float imageScale = 1;          // window pixels per canvas pixel
  float time = 0;                // s, same as FrameGlobals::time
  float diffusion = 0, halation = 0, glow = 0, warmGlow = 0, vignette = 0;
  float toneMap = 0, exposure = 0, whitePoint = 0;
  float warmTint = 0, shadowTone = 0, highlightTone = 0, saturation = 0;
  float grain = 0, grainSize = 0, glowRadius = 0, diffusionRadius = 0;
  float screenFade = 1;          // 1 normal, 0 black
  float temperature = 0, blackPoint = 0, contrast = 0;
};
static_assert(sizeof(FilmParams) == 96);
static_assert(offsetof(FilmParams, diffusion) == 16 && offsetof(FilmParams, vignette) == 32 &&
              offsetof(FilmParams, exposure) == 40 && offsetof(FilmParams, warmTint) == 48 &&
              offsetof(FilmParams, saturation) == 60 && offsetof(FilmParams, grain) == 64 &&
              offsetof(FilmParams, glowRadius) == 72 && offsetof(FilmParams, diffusionRadius) == 76 &&
              offsetof(FilmParams, screenFade) == 80 && offsetof(FilmParams, temperature) == 84 &&
              offsetof(FilmParams, contrast) == 92);

/// One record per house instance, same index, in "instances" (scene group 0 binding 3), 80 bytes.
struct GpuInstance {
  float rows[3][4] = {};     // object-to-world: R row i, translation component i
  float tint[4] = {};        // rgb, 1.0
  float shadeWeight = 1;     // 1.0 or 0.0
  int32_t kind = -1;         // -1 ordinary, 1 emissive, 2 visitor, 3 visitor emissive
  uint32_t firstVertex = 0;  // model's first vertex in "scene vertices" (0 while not uploaded)
  uint32_t zero = 0;
};
static_assert(sizeof(GpuInstance) == 80);
static_assert(offsetof(GpuInstance, tint) == 48 && offsetof(GpuInstance, shadeWeight) == 64 &&
              offsetof(GpuInstance, kind) == 68 && offsetof(GpuInstance, firstVertex) == 72 &&
              offsetof(GpuInstance, zero) == 76);

/// Scene vertex, 40 bytes: a ModelVertex (8 floats) followed by the submesh's atlas place.
struct SceneVertex {
  float position[3] = {};
  float uv[2] = {};             // texels of the submesh's texture
  float normal[3] = {};
  uint16_t atlasXFlags = 0;     // atlas x in bits 0..11, screen flag bit 14, further flags 13, 12
  uint16_t atlasY = 0;
  uint16_t atlasW = 0;
  uint16_t atlasH = 0;
};
static_assert(sizeof(SceneVertex) == 40);
static_assert(offsetof(SceneVertex, uv) == 12 && offsetof(SceneVertex, normal) == 20 &&
              offsetof(SceneVertex, atlasXFlags) == 32 && offsetof(SceneVertex, atlasY) == 34 &&
              offsetof(SceneVertex, atlasW) == 36 && offsetof(SceneVertex, atlasH) == 38);

/// Overlay vertex, 28 bytes, six per 2D quad in "overlay".
struct OverlayVertex {
  float x = 0, y = 0;            // canvas pixels
  float u = 0, v = 0;            // texel offset inside the cell: 0 or cell width / height
  uint8_t r = 0, g = 0, b = 0, a = 255;
  uint16_t atlasX = 0, atlasY = 0, cellW = 0, cellH = 0;
};
static_assert(sizeof(OverlayVertex) == 28);
static_assert(offsetof(OverlayVertex, u) == 8 && offsetof(OverlayVertex, r) == 16 &&
              offsetof(OverlayVertex, atlasX) == 20 && offsetof(OverlayVertex, cellH) == 26);

// ---- 2D primitives --------------------------------------------------------------------------

/// One textured quad on the 426 × 240 canvas, handed to the current UiQuadCallback.
struct UiQuad {
  float x = 0, y = 0, w = 0, h = 0;                     // canvas pixels, top-left and size
  uint16_t atlasX = 0, atlasY = 0, cellW = 0, cellH = 0;  // source cell in the atlas, texels
  uint8_t r = 0, g = 0, b = 0;
};

/// The one callback through which every 2D primitive emits its quads; `user` is passed back.
using UiQuadCallback = void (*)(const UiQuad& quad, void* user);

/// An RGB colour of the 2D primitives.
struct UiRgb {
  uint8_t r, g, b;
};
/// The five fixed colours: black, warm white, grey, dark grey, amber.
inline constexpr std::array<UiRgb, 5> UiPalette = {{
    {0, 0, 0}, {238, 230, 213}, {139, 139, 131}, {74, 74, 74}, {255, 213, 139}}};

/// Sets the atlas position of the menu font image; every glyph cell is relative to it.
void SetUiFontOrigin(uint16_t atlasX, uint16_t atlasY);
/// Sets the current quad callback and its user pointer (DrawText and DrawScaledText use it).
void SetUiQuadCallback(UiQuadCallback callback, void* user);
/// Large-grid text, 8 px advance; with shadow a black quad at +1,+1 before each glyph.
void DrawText(float x, float y, const char* text, UiRgb colour, bool shadow);
/// Sets the callback, then shadowed grey text centred on column 213 as if `length` chars long
/// (0: the text's own length). The whole text is drawn.
void DrawTextCentred(UiQuadCallback callback, void* user, float y, const char* text, uint8_t grey,
                     int32_t length);
/// Sets the callback, then a black full-canvas backdrop, the subtitle (may be null) and the title.
void DrawTitleCard(UiQuadCallback callback, void* user, const char* title, const char* subtitle);
/// Sets the callback, then a caption: black box, amber marker, small-grid text with its shadow.
void DrawCaptionBox(UiQuadCallback callback, void* user, float y, const char* text);
/// Menu text on the centred 320-px layout (x + 53): small grid, quads 8 × scale, advance 6 × scale.
void DrawScaledText(float x, float y, const char* text, int32_t scale, UiRgb colour);

// ---- Look tuning ----------------------------------------------------------------------------

/// The 28 look values with their built-in defaults (read-only after start-up).
struct LookTuning {
  float textureWarp = 0.0f;       // "PSX geometry"
  float vertexSnap = 64.0f;
  float dither = 0.0f;            // "PSX pixel"
  float colour15 = 0.0f;
  float lightSteps = 0.0f;
  float overbrightCap = 2.0f;
  float depthCue = 0.55f;
  float diffusion = 0.084f;       // "Film light"
  float diffusionRadius = 0.88f;
  float halation = 0.16f;
  float glow = 0.017f;
  float glowRadius = 6.0f;
  float warmGlow = 0.038f;
  float vignette = 0.082f;
  float toneMap = 1.0f;           // "Tone map"
  float exposure = 7.55f;
  float whitePoint = 11.2f;
  float warmTint = 0.04f;         // "Grade"
  float shadowTone = 1.25f;
  float highlightTone = 0.42f;
  float saturation = 0.49f;
  float temperature = -0.88f;
  float blackPoint = 0.002f;
  float contrast = 0.22f;
  float grain = 0.022f;           // "Grain"
  float grainSize = 0.55f;
  float pauseDim = 0.35f;         // "Menu"
  float titleShake = 1.0f;
};

/// One row of a tuning table: "group|name" is the key in "debug.ini"; file values clamp to [min, max].
struct TweakRow {
  const char* group;
  const char* name;
  float* value;
  float min, max, step;
};

/// Rows in the look-tuning table.
inline constexpr int cLookTweakCount = 28;
/// The look-tuning table over `storage`, in the fixed order of the game's tuning list.
std::array<TweakRow, cLookTweakCount> MakeLookTweakTable(LookTuning* storage);
/// The game's own look values (defaults until LoadTweaks changed them). Main thread.
const LookTuning& GetLookTuning();
/// The game's 28-row table over GetLookTuning's storage; valid for the whole run.
const TweakRow* GetLookTweakTable();
/// Registers `table` (kept, must outlive the run) and, when `readFile`, applies
/// LocalAppDataDir()/Quillmere/debug.ini to it. A missing or bad file changes nothing; no result.
void LoadTweaks(const TweakRow* table, int rowCount, bool readFile);
/// Applies the text of a "debug.ini" to `table`: "group|name=value" lines, values clamped.
void ApplyTweakText(std::string_view text, const TweakRow* table, int rowCount);
/// The tuning table's overlay hook, called last by the HUD composer; emits nothing.
void DrawTweakPanel(UiQuadCallback callback, void* user);

// ---- Probe lighting: scene records and BVH (namespace rt) -----------------------------------

namespace rt {

/// BVH node, 32 bytes, in "rt nodes". Inner: left = left child (right is left + 1), count 0.
/// Leaf: left = first primitive, count > 0. A box with min x > max x is empty.
struct BvhNode {
  float min[3] = {};
  int32_t left = 0;
  float max[3] = {};
  int32_t count = 0;
};
static_assert(sizeof(BvhNode) == 32 && offsetof(BvhNode, left) == 12 && offsetof(BvhNode, max) == 16 &&
              offsetof(BvhNode, count) == 28);

/// Triangle, 48 bytes, in "rt tris": first vertex and two edges in the mesh's space (m).
struct RtTriangle {
  float p0[3] = {};
  uint32_t cutout = 0;  // has-cutout flag of the triangle's texture
  float edge1[3] = {};
  uint32_t word1 = 0;
  float edge2[3] = {};
  uint32_t word2 = 0;
};
static_assert(sizeof(RtTriangle) == 48 && offsetof(RtTriangle, cutout) == 12 &&
              offsetof(RtTriangle, edge1) == 16 && offsetof(RtTriangle, edge2) == 32 &&
              offsetof(RtTriangle, word2) == 44);

/// Shading data, 48 bytes, in "rt shade", same index as its triangle.
struct RtShade {
  float uv[3][2] = {};         // texel coordinates of P0, P1, P2
  uint32_t texelOffset = 0;    // index in "rt texels" of the texture's first texel
  uint32_t textureSize = 0;    // width | height << 16
  uint32_t normal = 0;         // octahedral, x low 16 bits, y high 16 bits
  uint32_t averageColour = 0;  // RGBA8, red low byte; 0 when no sampled texel was opaque
  uint32_t word1 = 0;
  uint32_t word2 = 0;
};
static_assert(sizeof(RtShade) == 48 && offsetof(RtShade, texelOffset) == 24 &&
              offsetof(RtShade, textureSize) == 28 && offsetof(RtShade, normal) == 32 &&
              offsetof(RtShade, averageColour) == 36 && offsetof(RtShade, word2) == 44);

/// One top-level leaf primitive, 112 bytes, in "rt inst".
struct RtInstance {
  float worldToObject[3][4] = {};  // inverse rotation rows, −(row · translation)
  float objectToWorld[3][4] = {};  // rotation rows, translation component
  uint32_t rootNode = 0;           // node offset of the placed mesh in "rt nodes"
  uint32_t flags = 0;              // bit 0 emissive, bit 1 creature shown
  uint32_t zero[2] = {};
};
static_assert(sizeof(RtInstance) == 112 && offsetof(RtInstance, objectToWorld) == 48 &&
              offsetof(RtInstance, rootNode) == 96 && offsetof(RtInstance, flags) == 100);

/// Light record, 64 bytes, in "rt lights" (at most cMaxRtLights).
struct RtLight {
  float position[3] = {};
  float range = 0;
  float colour[3] = {};  // colour × intensity (intensity already holds the dimmer)
  float probeExtra = 0;
  float direction[3] = {};  // normalised; unchanged when of length 0
  float outerCos = 0;
  float innerCos = 0;
  float extraA = 0;
  float extraB = 0;
  uint32_t enabled = 0;
};
static_assert(sizeof(RtLight) == 64 && offsetof(RtLight, colour) == 16 && offsetof(RtLight, probeExtra) == 28 &&
              offsetof(RtLight, direction) == 32 && offsetof(RtLight, outerCos) == 44 &&
              offsetof(RtLight, innerCos) == 48 && offsetof(RtLight, extraB) == 56 &&
              offsetof(RtLight, enabled) == 60);
/// Most lights the probe update takes.
inline constexpr int cMaxRtLights = 32;

/// One light of the frame, built by the renderer from each house Light in list order.
struct ProbeLight {
  float position[3] = {};
  float range = 0;
  float colour[3] = {};
  float intensity = 0;  // Light intensity × its dimmer
  float direction[3] = {};
  float outerCos = -2, innerCos = -2;
  float extraA = 0, extraB = 0;
  float probeExtra = 0;
  uint8_t enabled = 1;
};

/// A placement of a probe mesh: world = rotation · p + translation.
struct RtMeshInstance {
  uint32_t meshId = 0;
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
  float translation[3] = {};                        // m
  uint32_t flags = 0;                               // bit 0 emissive, bit 1 creature shown
};

/// One sub-mesh handed to BuildMeshBvh. `vertices` are ModelVertex records (8 floats each:
/// position, uv in texels, normal); indices are a triangle list into them.
struct ProbeSubmesh {
  const float* vertices = nullptr;
  uint32_t vertexCount = 0;
  const uint32_t* indices = nullptr;
  uint32_t indexCount = 0;
  uint32_t texture = 0;  // id from AddTexels
  uint32_t flags = 0;    // bit 0: leave out of the ray-traced mesh (its vertices still count)
};

/// A registered texture: RGBA8 texels (red low byte), row by row.
struct RtTexture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> texels;
  uint8_t hasCutout = 0;  // 1 when some texel's alpha is below 128
};

/// A registered mesh: its ranges in the scene's arrays (not uploaded as such).
struct RtMesh {
  uint32_t nodeOffset = 0, nodeCount = 0;
  uint32_t triangleOffset = 0, triangleCount = 0;
  float boundsMin[3] = {1e30f, 1e30f, 1e30f};
  float boundsMax[3] = {-1e30f, -1e30f, -1e30f};
  std::vector<uint32_t> vertexIndices;  // three per stored triangle, over all sub-meshes' vertices
};

/// The probe lighting's scene store. Arrays grow only while registering; afterwards they are
/// rewritten in place (RefitMesh).
struct RtScene {
  std::vector<BvhNode> nodes;
  std::vector<RtTriangle> triangles;
  std::vector<RtShade> shades;
  std::vector<uint32_t> texels;
  std::vector<RtTexture> textures;
  std::vector<uint32_t> texelOffsets;
  std::vector<RtMesh> meshes;
  uint32_t staticNodeCount = 0;
  std::vector<uint32_t> dirtyMeshes;  // each id at most once
  uint32_t refitCalls = 0;            // RefitMesh calls so far, over all meshes
};

/// The builder's working record: a primitive's box, its centre and its index.
struct PrimRef {
  float min[3] = {1e30f, 1e30f, 1e30f};
  float max[3] = {-1e30f, -1e30f, -1e30f};
  float centroid[3] = {};
  uint32_t index = 0;
};

/// Registers a texture (copies w × h texels); returns its id.
uint32_t AddTexels(RtScene& scene, const uint32_t* texels, uint32_t width, uint32_t height);
/// The texture of an atlas slot for registration: looked up in `slotTextures`, else made from the
/// atlas image (mid grey where the slot is empty) and registered. `atlas` is atlasWidth wide.
uint32_t FindOrAddSlotTexture(RtScene& scene, std::map<uint64_t, uint32_t>& slotTextures,
                              const uint32_t* atlas, uint32_t atlasWidth, uint32_t atlasHeight,
                              uint64_t slot);
/// Sub-mesh flags for registration: 1 for sub-mesh 3 of a "window_" model (rays pass the glass).
uint32_t ProbeSubmeshFlags(std::string_view meshName, int submeshIndex);
/// Appends one mesh (triangles, shades, bottom-level tree) built from `count` sub-meshes; its id.
uint32_t BuildMeshBvh(RtScene& scene, const ProbeSubmesh* submeshes, int32_t count);
/// Binned SAH build (12 bins, 3 axes): root is node 0, prims reordered so each leaf covers
/// left .. left + count − 1 of them. Indices are local.
void BuildBvhSah(std::vector<PrimRef>& prims, std::vector<BvhNode>& nodes, uint32_t maxLeafSize);
/// Merges every static placement into one world-space mesh (long triangles split); its id.
uint32_t BuildStaticGeometryBvh(RtScene& scene, std::span<const RtMeshInstance> placements);
/// Rewrites a mesh's triangles from new positions (x, y, z per vertex, indexed like its vertex
/// indices) and keeps its tree valid in place; every eighth call (from the first) tries a rebuild.
void RefitMesh(RtScene& scene, uint32_t meshId, const float* positions);
/// Appends a mesh id to the dirty list unless it is already there.
void MarkMeshDirty(RtScene& scene, uint32_t meshId);
/// Top-level tree over the placements: nodes (inner lefts offset by the returned base, the
/// scene's static node count) and one RtInstance per leaf primitive. Both outputs are replaced.
uint32_t BuildInstanceTree(const RtScene& scene, std::span<const RtMeshInstance> placements,
                           std::vector<BvhNode>& nodesOut, std::vector<RtInstance>& instancesOut);
/// Octahedral normal word (x low 16 bits, y high); both halves 32768 for a zero vector.
uint32_t EncodeOctNormal(float x, float y, float z);
/// Decodes an octahedral normal word into a (not normalised) direction.
void DecodeOctNormal(uint32_t word, float out[3]);
/// SAH cost of a tree: sum over inner nodes of area / root area + over leaves of area × count
/// / root area (unit traversal and intersection costs). For comparing builders.
double BvhSahCost(std::span<const BvhNode> nodes);

// ---- Probe lighting: grid, lights, sky and the per-frame values -----------------------------

/// Sky constants handed to the probe update (the game passes these values).
struct SkyParams {
  float moonPhase = 0.62f;  // 0..1, 0.5 full
  float overcast = 0.35f;   // 0..1
  float tilt = 0.0f;        // degrees about the vertical axis
  float skyIntensity = 4.0f;
  float ambient[3] = {0.245f, 0.265f, 0.31f};
};

/// Sun, moon and sky colours for one hour: rows of (x, y, z, w), see SunFromTimeOfDay.
struct SkyState {
  float rows[7][4] = {};
};

/// The probe frame uniform, 240 bytes at offset 0 of "rt frame" and "rt frame probe".
struct ProbeFrame {
  float sky[7][4] = {};  // SkyState rows; sky[6][3] holds the hour
  float gridOrigin[3] = {};
  float gridSpacing = 0.75f;
  uint32_t gridCounts[3] = {};
  uint32_t probeCount = 0;
  uint32_t lightCount = 0;
  uint32_t topRoot = 0;       // index in "rt nodes" of the top-level root
  uint32_t frameCounter = 0;  // before this update's increment
  uint32_t one = 1;
  float hysteresis = 0.88f;
  float raysPerProbe = 64.0f;
  float rollingOffset = 0;    // before this update's advance
  float skyScale = 1;         // light scale × sky intensity ("rt frame"), 1 ("rt frame probe")
  float rotation[3][4] = {};  // random rotation rows (m_i0, m_i1, m_i2, 0)
  float ambient[3] = {};
  float zero = 0;
};
static_assert(sizeof(ProbeFrame) == 240 && offsetof(ProbeFrame, gridOrigin) == 112 &&
              offsetof(ProbeFrame, gridSpacing) == 124 && offsetof(ProbeFrame, gridCounts) == 128 &&
              offsetof(ProbeFrame, probeCount) == 140 && offsetof(ProbeFrame, lightCount) == 144 &&
              offsetof(ProbeFrame, topRoot) == 148 && offsetof(ProbeFrame, frameCounter) == 152 &&
              offsetof(ProbeFrame, one) == 156 && offsetof(ProbeFrame, hysteresis) == 160 &&
              offsetof(ProbeFrame, raysPerProbe) == 164 && offsetof(ProbeFrame, rollingOffset) == 168 &&
              offsetof(ProbeFrame, skyScale) == 172 && offsetof(ProbeFrame, rotation) == 176 &&
              offsetof(ProbeFrame, ambient) == 224 && offsetof(ProbeFrame, zero) == 236);

/// What GetProbeStats reports; all zero before the first update.
struct ProbeStats {
  uint32_t probesRefreshed = 0, raysPerProbe = 0, probeCount = 0, staticNodeCount = 0,
           triangleCount = 0, instanceCount = 0;
};

/// The probe grid's CPU state (the GPU side keeps its buffers beside it).
struct ProbeGrid {
  float boxMin[3] = {};
  float boxMax[3] = {};
  bool rebuildPending = true;
  float spacing = 0.75f;  // m
  float origin[3] = {};
  uint32_t counts[3] = {};
  uint32_t probeCount = 0;
  uint32_t rollingOffset = 0;
  uint32_t frameCounter = 0;
  float lightSumAverage = -1;  // −1 until the first update
};

/// Probes one dispatch refreshes (one workgroup each): ceil(count / 12).
inline constexpr uint32_t cProbeSlices = 12;
/// Rays traced per probe per refresh.
inline constexpr uint32_t cRaysPerProbe = 64;

/// Stores the grid's world box (m) and marks the grid for rebuilding.
void SetProbeGridBox(ProbeGrid& grid, const float min[3], const float max[3]);
/// Lays the lattice out in the box (0.75 m apart, ≥ 2 per axis, centred); offset back to 0,
/// pending cleared. The caller recreates and zeroes "rt probes".
void RebuildProbeGrid(ProbeGrid& grid);
/// Workgroups of this frame's dispatch: (probe count + 11) / 12.
uint32_t ProbeDispatchCount(const ProbeGrid& grid);
/// After a dispatch of `dispatched` groups: frame counter + 1, rolling offset advanced modulo count.
void AdvanceProbeGrid(ProbeGrid& grid, uint32_t dispatched);
/// Converts the first 32 lights into RtLight records; returns how many, and their intensity sum.
uint32_t ConvertProbeLights(std::span<const ProbeLight> lights, RtLight out[cMaxRtLights],
                            float* intensitySum);
/// Light scale from the converted lights' intensity sum; updates the slow average in `grid`.
float ProbeLightScale(ProbeGrid& grid, float intensitySum, bool sunUp);
/// The frame's random rotation (rows with a zero fourth lane) from the frame counter.
void ProbeRandomRotation(uint32_t frameCounter, float rows[3][4]);
/// Sun, moon and sky colours for an hour in [0, 24).
SkyState SunFromTimeOfDay(float hour, const SkyParams& sky);
/// The frame uniform from the sky, the grid (counter and offset before this update's advance),
/// the light count, the top-level root and the light scale (sky scale = scale × sky intensity).
ProbeFrame MakeProbeFrame(const SkyState& sky, float hour, const ProbeGrid& grid, uint32_t lightCount,
                          uint32_t topRoot, float lightScale, const SkyParams& params);
/// Replaces every `token` in `text` by `value`, continuing after each inserted value.
std::string ReplaceAll(std::string text, std::string_view token, std::string_view value);

}  // namespace rt

// ---- Packing --------------------------------------------------------------------------------

/// Camera pose for PackLights: position (m) and the yaw/pitch cosines and sines.
struct LightPose {
  float x = 0, y = 0, z = 0;
  float cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;
};

/// Packs the first 8 lights (every record counts) into `out`, positions and cone axes turned into
/// the pose's camera space (identity pose: world space). Clears the block first, look values too.
void PackLights(const LightPose& pose, std::span<const rt::ProbeLight> lights, LightBlock* out);
/// Writes the six look values into a packed block; dither is 0 while an in-game menu is open.
void SetLightBlockLook(LightBlock* block, const LookTuning& look, bool gameMenuOpen);
/// The sequence clock of FrameGlobals from the true-ending timer, the tape timer (−1 idle) and
/// the tape's second-ring flag.
float SequenceClock(float trueEndingTimer, float tapeTimer, bool secondRing);
/// FrameGlobals for a camera at (x, eyeY, z) m with yaw, pitch (rad) and the frame's values.
FrameGlobals MakeFrameGlobals(float x, float eyeY, float z, float yaw, float pitch, float focalLength,
                              float sceneLevel, float vertexSnap, float time, float peepholeBlend,
                              float sequenceClock);
/// FilmParams from the letterbox (window pixels), time (s), screen fade, the brightness setting
/// (−10..10; exposure × 2^(brightness × 0.115)) and the look values.
FilmParams MakeFilmParams(float imageX, float imageY, float imageScale, float time, float screenFade,
                          int brightness, const LookTuning& look);

/// What MakeGpuInstance needs of one house instance (plain values, so no house types leak in).
struct GpuInstanceSource {
  const float* matrix = nullptr;  // 9 floats row by row when the instance uses a matrix, else null
  float yaw = 0;                  // rad, used when matrix is null
  float position[3] = {};         // m
  bool emissive = false;
  bool hasLinkedLight = false;    // linked light index ≥ 0
  float linkedDimmer = 1;         // that light's live dimmer
  bool isCeilgrid = false;        // model is "ceilgrid" (dimmer tint)
  bool isVisitor = false;         // model is the visitor's model
  bool creatureShown = false;     // director's creature-shown flag
  int32_t modelFirstVertex = -1;  // model's first vertex, negative while not uploaded
};
/// The GpuInstance of one instance (also for deleted ones, so indices agree).
GpuInstance MakeGpuInstance(const GpuInstanceSource& src);
/// A SceneVertex from a ModelVertex (8 floats: position, uv, normal), the submesh's AtlasSlot
/// (x | y << 16 | w << 32 | h << 48) and its three flag bytes (each 0 or non-zero).
SceneVertex MakeSceneVertex(const float* modelVertex, uint64_t atlasSlot, uint8_t screenFlag,
                            uint8_t furtherFlag1, uint8_t furtherFlag2);
/// The six overlay vertices of one quad (x0, y0)–(x1, y1) in canvas pixels, two triangles.
void MakeOverlayQuad(float x0, float y0, float x1, float y1, uint16_t atlasX, uint16_t atlasY,
                     uint16_t cellW, uint16_t cellH, uint8_t r, uint8_t g, uint8_t b,
                     OverlayVertex out[6]);


// ============================================================================================
// [SECTION] GPU side: device, resources, pipelines, frame rendering, probe lighting
// ============================================================================================

// Library qm_render: the WebGPU device and window surface, the renderer's GPU objects and
// pipelines, and the frame. Main thread only; every WebGPU callback runs inside a call made here
// (spontaneously) or inside the wgpuInstanceProcessEvents calls this code makes.

#include "render/webgpu.h"

struct Model;

// ---- Device bring-up ------------------------------------------------------------------------

/// The one WebGPU instance, adapter, device, queue and window surface of the run.
struct GpuContext {
  WGPUInstance instance = nullptr;  // null when creation failed
  WGPUAdapter adapter = nullptr;
  WGPUDevice device = nullptr;      // set once the device request succeeded
  WGPUQueue queue = nullptr;
  WGPUSurface surface = nullptr;    // null when brought up without a window (offscreen)
  WGPUTextureFormat surfaceFormat = WGPUTextureFormat_BGRA8Unorm;
  uint8_t timestampsAvailable = 0;  // 1 when TimestampQuery was offered and required
  void (*readyCallback)() = nullptr;  // the device-ready initialisation
  int32_t reportedErrors = 0;       // uncaptured GPU errors seen so far
  uint8_t requestFailed = 0;        // 1 once the adapter or device request failed (no device will come)
  uint8_t deviceLost = 0;           // 1 once the device was lost other than by ShutdownGpu
  WGPUBackendType backend = WGPUBackendType_Undefined;  // of the adapter taken
  WGPUAdapterType adapterType = WGPUAdapterType_Unknown;
  char adapterName[128] = {};       // the adapter's device name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
};
/// The context; fields are null until InitGpu has made them.
const GpuContext& GetGpuContext();

/// Brings the GPU up: instance, the surface of the X11 window (`nativeDisplay` a Display*,
/// `nativeWindow` its XID; null display: no surface, for offscreen use), an adapter of the
/// platform's back end, the device and queue. `onReady` runs inside the device callback, before
/// InitGpu returns. Pumps at most 20,000 × 500 µs; failures are logged and leave the device null.
void InitGpu(void* nativeDisplay, uint64_t nativeWindow, void (*onReady)());
/// Destroys the device (no "GPU device lost" line) and releases the context; safe without InitGpu.
void ShutdownGpu();
/// Configures the surface: chosen format, RenderAttachment (+ CopySrc when `copySource`),
/// width × height pixels, opaque, Fifo. Nothing without a surface.
void ConfigureSurface(uint32_t width, uint32_t height, bool copySource);
/// A string view of `text` ({null, 0} for null).
WGPUStringView MakeStringView(const char* text);
/// The whole file, read in binary mode; empty when it cannot be opened.
std::string ReadTextFile(const char* path);
/// A WGSL shader module from `source`, labelled `label`. Compile errors arrive as "gpu: " lines.
WGPUShaderModule CreateWgslModule(std::string_view source, const char* label);
/// A buffer of `size` bytes rounded up to a multiple of 16, not mapped at creation.
WGPUBuffer CreateLabelledBuffer(uint64_t size, WGPUBufferUsage usage, const char* label);
/// True while the device works: not lost and no storm of uncaptured errors (more than
/// cGpuErrorStorm). RenderFrame returns false once this is false.
bool IsGpuHealthy();
/// Uncaptured errors after which the device counts as unusable (the ones logged are the first 40).
inline constexpr int32_t cGpuErrorStorm = 40;

// ---- Render resources and pipelines ---------------------------------------------------------

/// The off-screen target the scene is drawn into: three times the 426 × 240 canvas.
inline constexpr uint32_t cTargetWidth = 1278, cTargetHeight = 720;
/// The atlas texture's side, texels.
inline constexpr uint32_t cAtlasTextureSize = 4096;
/// Instance records "instances" holds at start.
inline constexpr uint64_t cInstanceStartCapacity = 4096;
/// Overlay vertices "overlay" holds; the overlay emitter never goes past it.
inline constexpr uint32_t cOverlayCapacity = 65536;
/// Timestamp queries of the frame: 0/4 scene pass, 5/1 film pass, 2/3 the probe update.
inline constexpr uint32_t cTimestampQueries = 6;

/// The renderer's GPU objects, created once by CreateRendererObjects.
struct RendererObjects {
  WGPUTexture atlas = nullptr;        // "vram", 4096², RGBA8Unorm
  WGPUTexture target = nullptr;       // "psx fb", 1278 × 720, RGBA8Unorm
  WGPUTexture depth = nullptr;        // "psx depth", Depth32Float
  WGPUTextureView atlasView = nullptr, targetView = nullptr, depthView = nullptr;
  WGPUBuffer globals = nullptr;       // FrameGlobals
  WGPUBuffer lightsView = nullptr;    // LightBlock, camera space
  WGPUBuffer lightsWorld = nullptr;   // LightBlock, world space
  WGPUBuffer film = nullptr;          // FilmParams
  WGPUBuffer instances = nullptr;     // GpuInstance × instanceCapacity (replaced when it grows)
  uint64_t instanceCapacity = 0;      // records
  WGPUBuffer overlay = nullptr;       // OverlayVertex × cOverlayCapacity
  WGPUSampler filmSampler = nullptr;
  WGPUBindGroupLayout sceneGroupLayout = nullptr, filmGroupLayout = nullptr;
  WGPUPipelineLayout scenePipelineLayout = nullptr, filmPipelineLayout = nullptr;
  WGPUShaderModule psxModule = nullptr, filmModule = nullptr;
  WGPURenderPipeline scenePipeline = nullptr, overlayPipeline = nullptr, skyPipeline = nullptr,
                     outputPipeline = nullptr;
  WGPUBindGroup filmGroup = nullptr;
  WGPUQuerySet timestamps = nullptr;  // only with timestamp support
  WGPUBuffer timestampResolve = nullptr, timestampRead = nullptr;  // "ts resolve", "ts read"
  WGPUBindGroup emptyProbeGroup = nullptr;  // bound at group 1 until the probe lighting has its own
  WGPUBuffer emptyProbeFrame = nullptr;     // its frame uniform: the sky of the hour, no probes
};
/// The objects (null before CreateRendererObjects).
const RendererObjects& GetRendererObjects();

/// The renderer block of the device-ready initialisation: starts the probe lighting, creates
/// every object above from the shaders in "shaders/" (relative to the current folder). Each
/// failure is the fatal report: "rt::init failed (shaders/rt_*.wgsl)", "missing shaders/psx.wgsl
/// or shaders/sky.wgsl", "missing shaders/film.wgsl", "pipeline failed".
void CreateRendererObjects();
/// One render pipeline (triangle list, CCW front, one colour target without blending, no MSAA).
/// `vertexBuffer` may be null (count 0). With `depth`: Depth32Float with the compare function and
/// write flag. No pipeline from the device is the fatal report "pipeline failed".
WGPURenderPipeline CreatePipeline(WGPUShaderModule module, WGPUPipelineLayout layout,
                                  const char* vertexEntry, const char* fragmentEntry,
                                  const WGPUVertexBufferLayout* vertexBuffer, uint32_t vertexBufferCount,
                                  bool depth, WGPUCompareFunction depthCompare, bool depthWrite,
                                  WGPUCullMode cull, WGPUTextureFormat colourFormat);
/// Writes the whole atlas image (4096² RGBA texels, rows of 16,384 bytes) into "vram". Start-up.
void WriteAtlasTexture(const uint8_t* rgba);

// ---- Frame rendering ------------------------------------------------------------------------

struct Light;
/// The probe-lighting record of a house light, its intensity scaled by the live dimmer.
rt::ProbeLight MakeProbeLight(const Light& light);

/// What the frame renderer reads of the rest of the game. The frame director keeps it current
/// before each RenderFrame (the pose is its PlayerPose; RenderFrame writes the override into it).
struct RenderView {
  float x = 0, eyeY = 1.6f, z = 0;   // camera, m
  float yaw = 0, pitch = 0;          // rad
  float focalLength = 171;           // director's focal length
  float peepholeBlend = 0;           // 0..1
  float trueEndingTimer = -1;        // s, −1 idle
  float tapeTimer = -1;              // s, −1 idle
  bool tapeSecondRing = false;
  float screenFade = 1;              // 1 normal, 0 black
  float hour = 20.5f;                // GameClock hour, [0, 24)
  int64_t visitorInstance = -1;      // the visitor's instance index, −1 none
  const Model* visitorModel = nullptr;  // the visitor's model as published this frame
  bool creatureShown = false;
  int64_t slotFlapInstance = -1;     // the letter-slot flap's instance, −1 none
  float sceneLevel = 1;              // MenuSceneLevel()
  bool gameMenuOpen = false;         // IsGameMenuOpen()
  int32_t brightness = 0;            // the brightness setting
};
/// The view record the frame director fills. Main thread.
RenderView& GetRenderView();

/// Calls the frame renderer makes into other subsystems; a null entry is skipped (no overlay,
/// no proxy update, the configured size stays what the view last had).
struct RenderHooks {
  /// Empties `overlay` and fills it with this frame's 2D overlay (six vertices a quad, ≤ 65,536).
  void (*composeHud)(std::vector<OverlayVertex>& overlay) = nullptr;
  /// The window's size in pixels now.
  void (*windowPixelSize)(int32_t* width, int32_t* height) = nullptr;
  /// Called when the renderer configured the surface for a new size (the shell's WindowSize).
  void (*windowSizeChanged)(int32_t width, int32_t height) = nullptr;
  /// The visitor's posed proxy-mesh positions (x, y, z per vertex) for the probe lighting.
  void (*creatureProxyPositions)(std::vector<float>& positions) = nullptr;
};
/// Installs the hooks (a copy is kept). Main thread.
void SetRenderHooks(const RenderHooks& hooks);

/// The probe-scene mesh ids registered at start-up: one per model that takes part, and the merged
/// static mesh that every frame places first. Called once by the device-ready initialisation.
void SetProbeMeshes(const std::map<const Model*, uint32_t>& meshIds, uint32_t staticMeshId);

/// The frame's timing counters the performance line reads; the frame director sets
/// frameStartCounter at the start of each frame and clears the sums when it logs.
struct RenderCounters {
  int64_t frameStartCounter = 0;  // plat::PerfCounter() at frame start
  double cpuTimeSum = 0;          // s, frame start to submit minus the acquire wait
  int32_t cpuSampleCount = 0;
  double gpuTimeSum = 0;          // ms, from the timestamp read-back
  int32_t gpuSampleCount = 0;
  uint32_t drawCount = 0;         // instances drawn by the last frame
  int32_t configuredWidth = 0, configuredHeight = 0;  // surface size last configured
};
/// The counters. Main thread.
RenderCounters& GetRenderCounters();

/// Where the 426 × 240 canvas lands in a window, and the film pass's scissor (window pixels).
struct Letterbox {
  float x0 = 0, y0 = 0, scale = 1;  // image offset and window pixels per canvas pixel
  uint32_t scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;
};
/// Landscape (height ≤ width) centres the whole canvas; portrait shows canvas columns 53..373,
/// 10 % down the window while the true-ending timer (s) is below 6.9, then centred.
Letterbox ComputeLetterbox(int32_t width, int32_t height, float trueEndingTimer);
/// The culling test of one bounding sphere (centre m, radius m) against a camera at `eye` looking
/// along the unit vector `forward`: false when it lies wholly behind or too far to the side;
/// `depth` gets the centre's distance along `forward`.
bool IsSphereVisible(const float centre[3], float radius, const float eye[3], const float forward[3], float* depth);

/// Draws one frame (frame time in s): uploads new geometry, culls and sorts the instances, packs
/// the uniforms, runs the probe update, draws sky, scene and overlay into the 1278 × 720 target
/// and scales it into the window, presents. The camera override (m, rad) is written into the view
/// after the uniforms. Without a surface (offscreen bring-up) only the target is drawn. False when
/// the device is lost or flooded with errors (the game cannot see); a window image that cannot be
/// acquired skips the drawing and still returns true.
bool RenderFrame(float frameTime, bool cameraOverride, float overrideX, float overrideY, float overrideZ,
                 float overrideYaw, float overridePitch);

// ---- Probe lighting, GPU side (namespace rt) ------------------------------------------------

namespace rt {

/// Starts the probe lighting: reads `shaderFolder` + "rt_common.wgsl" and "rt_probes.wgsl",
/// creates the render and compute layouts, the probe-update pipeline and "rt frame". False
/// (with "[rt] shaders not found in %s" on standard error) when a source is missing or empty.
bool init(WGPUDevice device, WGPUQueue queue, const char* shaderFolder, uint32_t renderGroupIndex);
/// The bind-group layout of the renderer's probe group (its pipelines' group 1). Null before init.
WGPUBindGroupLayout GetProbeRenderLayout();
/// The common probe source for the renderer's module: RT_GROUP → the render group index,
/// RT_PROBE_ACCESS → "read".
std::string ProbeShaderForRenderer();
/// The probe update writes its pass's begin and end times at `firstIndex` and `firstIndex` + 1.
void SetProbeTimestampQuery(WGPUQuerySet querySet, uint32_t firstIndex);
/// The renderer's probe group; null until the probe update has made it.
WGPUBindGroup GetProbeRenderBindGroup();
/// The per-frame probe update: records its compute pass into `encoder` before the render passes.
void UpdateProbeLighting(WGPUCommandEncoder encoder, std::span<const RtMeshInstance> placements,
                         std::span<const ProbeLight> lights, float hour, const SkyParams& sky);
/// New positions (x, y, z per vertex) for a registered mesh (the visitor's proxy, every frame).
void UpdateProbeMesh(uint32_t meshId, const float* positions);
/// A copy of the probe statistics (zero before the first update).
ProbeStats GetProbeStats();

}  // namespace rt

// ============================================================================================
// [SECTION] Probe lighting on the GPU
// ============================================================================================
// The probe lighting's module state (scene store, probe grid, GPU buffers and bind groups) lives
// in probe_gpu.cpp. Start-up order: rt::init, GetProbeRenderLayout and ProbeShaderForRenderer for
// the renderer's pipelines, SetProbeTimestampQuery, then RegisterProbeScene (or AddTexels /
// AddProbeMesh / AddStaticGeometry, CreateProbeBuffers and SetProbeGridBox one by one); then
// once a frame UpdateProbeMesh for the visitor's proxy and UpdateProbeLighting into the frame's
// encoder before its render passes. Main thread only. rt::init, GetProbeRenderLayout,
// ProbeShaderForRenderer, SetProbeTimestampQuery, GetProbeRenderBindGroup, UpdateProbeLighting,
// UpdateProbeMesh and GetProbeStats are declared in the section above.

struct Instance;

namespace rt {

/// Registers a texture of width × height RGBA8 texels (red in the low byte) with the probe scene;
/// its texture id. Start-up only.
uint32_t AddTexels(const uint32_t* texels, uint32_t width, uint32_t height);
/// Registers one mesh built from `count` sub-meshes (BVH, triangles, shades); its mesh id.
uint32_t AddProbeMesh(const ProbeSubmesh* submeshes, int32_t count);
/// Merges the never-moving placements into one world-space mesh; its mesh id, which every
/// frame's placement list holds first (identity rotation, zero translation, flags 0).
uint32_t AddStaticGeometry(std::span<const RtMeshInstance> placements);
/// Creates "rt nodes", "rt tris", "rt shade", "rt inst", "rt lights" and "rt texels" for the
/// registered scene and uploads its arrays. Call once after the last registration; needs rt::init.
void CreateProbeBuffers();
/// Sets the probe grid's world box (m); the next update lays the grid out anew and zeroes "rt probes".
void SetProbeGridBox(const float min[3], const float max[3]);
/// A probe group over `layout` with `frameBuffer` at binding 0 and the scene buffers at 1..7.
/// The caller owns (releases) the group.
WGPUBindGroup CreateProbeBindGroup(WGPUBindGroupLayout layout, WGPUBuffer frameBuffer);
/// The whole file at `path`, read in binary mode; empty when it cannot be opened.
std::string ReadFileStream(const std::string& path);

/// What RegisterProbeScene made of the start-up scene.
struct ProbeSceneRegistration {
  std::map<const Model*, uint32_t> meshIds;  // every model that takes part, and its mesh id
  uint32_t staticMeshId = 0;                 // the merged static mesh
  size_t meshCount = 0;                      // models that received a mesh id
  size_t staticPlacementCount = 0;           // placements merged into the static mesh
};

/// The whole start-up registration: every model of `models` in name order ("tall_man" through
/// the visitor's proxy: `proxyPositions` x, y, z per vertex and `proxyIndices`), the static
/// placements of `instances` (skipping deleted, movable, matrix-rotated and emissive ones, the
/// slot flap and the visitor, −1 for none), then CreateProbeBuffers and the flat's grid box.
/// `atlas` is the 4096 × 4096 RGBA atlas image. The mesh ids are also kept for ProbeMeshId.
ProbeSceneRegistration RegisterProbeScene(const std::map<std::string, Model, std::less<>>& models,
                                          const Instance* instances, size_t instanceCount,
                                          const uint8_t* atlas, int64_t slotFlapInstance,
                                          int64_t creatureInstance, std::span<const float> proxyPositions,
                                          std::span<const uint32_t> proxyIndices);
/// The probe mesh id of a model registered by RegisterProbeScene; −1 when it takes no part.
int64_t ProbeMeshId(const Model* model);

/// The probe lighting's GPU objects and capacities, for the renderer's diagnostics and tests.
struct ProbeGpuState {
  bool started = false;               // rt::init succeeded
  WGPUBuffer frame = nullptr;         // "rt frame"
  WGPUBuffer frameProbe = nullptr;    // "rt frame probe" (from the first update)
  WGPUBuffer nodes = nullptr, tris = nullptr, shade = nullptr, inst = nullptr, lights = nullptr,
             probes = nullptr, texels = nullptr;
  uint64_t instanceCapacity = 0;      // RtInstance records "rt inst" holds
  uint64_t nodeCapacity = 0;          // BvhNode records "rt nodes" holds
  WGPUBindGroup renderGroup = nullptr, computeGroup = nullptr;
  uint32_t bindGroupBuilds = 0;       // times both probe groups were made anew
};
/// A snapshot of the GPU objects (handles stay owned by the probe lighting).
ProbeGpuState GetProbeGpuState();
/// The probe scene store (read-only view).
const RtScene& GetProbeScene();
/// The probe grid as the last update left it.
const ProbeGrid& GetProbeGrid();
/// Releases every GPU object of the probe lighting and forgets the scene, grid and mesh ids, so
/// that rt::init can start afresh. Safe after a failed rt::init or none. The game never calls it
/// (its objects live until the device goes); tests do.
void ShutdownProbeLighting();

}  // namespace rt
