// The occlusion filter every positioned sound passes and the small reverb their sends meet in.
// The process callbacks run on the library's device thread: they allocate nothing, and the only
// values they share with the main thread are a VoiceNode's three atomic targets.
#include <algorithm>
#include <cmath>

#include "audio/audio_internal.h"

namespace {

constexpr float cTwoPi = 6.28318530718f;

// What the feedback leaves far below hearing becomes zero, so a long silence after a tail never
// runs on denormal arithmetic.
inline float Flush(float v) { return std::fabs(v) < 1e-18f ? 0.0f : v; }

void VoiceNodeProcess(ma_node* base, const float** in, ma_uint32* inCount, float** out,
                      ma_uint32* outCount) {
  VoiceNode* node = reinterpret_cast<VoiceNode*>(base);
  const ma_uint32 n = std::min(*inCount, *outCount);
  *outCount = n;
  *inCount = n;
  if (n == 0) return;
  // One read of each target per block: a change glides linearly over the block.
  const float coefficientStep =
      (node->targetCoefficient.load(std::memory_order_relaxed) - node->coefficient) / n;
  const float dryStep = (node->targetDry.load(std::memory_order_relaxed) - node->dry) / n;
  const float sendStep = (node->targetSend.load(std::memory_order_relaxed) - node->send) / n;
  const float* x = in[0];
  float* dryOut = out[0];
  float* sendOut = out[1];
  float left = node->memoryLeft, right = node->memoryRight;
  float c = node->coefficient, g = node->dry, s = node->send;
  for (ma_uint32 i = 0; i < n; ++i) {
    c += coefficientStep;
    g += dryStep;
    s += sendStep;
    const float l = x[2 * i], r = x[2 * i + 1];
    left += c * (l - left);
    right += c * (r - right);
    dryOut[2 * i] = left * g;
    dryOut[2 * i + 1] = right * g;
    const float mono = (l + r) * 0.5f * s;
    sendOut[2 * i] = mono;
    sendOut[2 * i + 1] = mono;
  }
  // Denormals would slow the device thread down once a sound has faded.
  if (std::fabs(left) < 1e-20f) left = 0.0f;
  if (std::fabs(right) < 1e-20f) right = 0.0f;
  node->memoryLeft = left;
  node->memoryRight = right;
  node->coefficient = c;
  node->dry = g;
  node->send = s;
}

void ReverbNodeProcess(ma_node* base, const float** in, ma_uint32* inCount, float** out,
                       ma_uint32* outCount) {
  ReverbNode* rv = reinterpret_cast<ReverbNode*>(base);
  const ma_uint32 n = *outCount;
  const float* x = (in && in[0]) ? in[0] : nullptr;  // null while no send is attached
  const ma_uint32 available = (x && inCount) ? *inCount : 0;
  float* y = out[0];
  for (ma_uint32 i = 0; i < n; ++i) {
    const float input = i < available ? (x[2 * i] + x[2 * i + 1]) * 0.5f : 0.0f;
    float sum = 0.0f;
    for (int k = 0; k < cCombCount; ++k) {
      float& cell = rv->comb[k][rv->combPosition[k]];
      const float value = cell;
      rv->combDamping[k] = Flush(rv->combDamping[k] + 0.45f * (value - rv->combDamping[k]));
      cell = Flush(input + 0.74f * rv->combDamping[k]);
      if (++rv->combPosition[k] >= rv->combLength[k]) rv->combPosition[k] = 0;
      sum += value;
    }
    float stage = 0.25f * sum;
    float outputs[cAllPassCount];
    for (int k = 0; k < cAllPassCount; ++k) {
      float& cell = rv->allPass[k][rv->allPassPosition[k]];
      const float b = cell;
      const float v = Flush(stage + 0.5f * b);
      cell = v;
      stage = b - 0.5f * v;
      outputs[k] = stage;
      if (++rv->allPassPosition[k] >= rv->allPassLength[k]) rv->allPassPosition[k] = 0;
    }
    y[2 * i] = outputs[1];
    y[2 * i + 1] = outputs[2];
  }
  *outCount = n;
  if (inCount) *inCount = available;
}

ma_node_vtable gVoiceNodeTable = {VoiceNodeProcess, nullptr, 1, 2, 0};
// The reverb keeps ringing after its inputs stop, so it runs with or without input.
ma_node_vtable gReverbNodeTable = {ReverbNodeProcess, nullptr, 1, 1,
                                   MA_NODE_FLAG_CONTINUOUS_PROCESSING | MA_NODE_FLAG_ALLOW_NULL_INPUT};

}  // namespace

void ReverbLengths(uint32_t sampleRate, int32_t combs[cCombCount], int32_t allPasses[cAllPassCount]) {
  const double r = static_cast<double>(sampleRate) / 44100.0;
  constexpr int32_t cComb[cCombCount] = {557, 617, 691, 751};
  constexpr int32_t cAllPass[cAllPassCount] = {225, 341, 179};
  for (int k = 0; k < cCombCount; ++k)
    combs[k] = std::clamp(static_cast<int32_t>(r * cComb[k]), 1, cCombCapacity - 1);
  for (int k = 0; k < cAllPassCount; ++k)
    allPasses[k] = std::clamp(static_cast<int32_t>(r * cAllPass[k]), 1, cAllPassCapacity - 1);
}

bool CreateReverbNode(AudioModule& audio) {
  ReverbNode& rv = audio.reverb;
  ReverbLengths(audio.sampleRate, rv.combLength, rv.allPassLength);
  const ma_uint32 channels[1] = {2};
  ma_node_config cfg = ma_node_config_init();
  cfg.vtable = &gReverbNodeTable;
  cfg.pInputChannels = channels;
  cfg.pOutputChannels = channels;
  if (ma_node_init(ma_engine_get_node_graph(&audio.engine), &cfg, nullptr, &rv) != MA_SUCCESS)
    return false;
  ma_node_attach_output_bus(&rv, 0, &audio.effects, 0);
  ma_node_set_output_bus_volume(&rv, 0, 0.5f);
  return true;
}

void SetOcclusionQuery(OcclusionQueryFn query) {
  if (AudioModule* a = Audio()) a->occlusionQuery = query;
}

bool SetupVoiceNode(VoiceNode* node, ma_sound* sound) {
  AudioModule* a = Audio();
  if (!a || !a->hasReverb) return false;
  node->targetCoefficient.store(1.0f, std::memory_order_relaxed);
  node->targetDry.store(1.0f, std::memory_order_relaxed);
  node->targetSend.store(0.1f, std::memory_order_relaxed);
  node->coefficient = 1.0f;
  node->dry = 1.0f;
  node->send = 0.1f;
  node->memoryLeft = node->memoryRight = 0.0f;
  const ma_uint32 inChannels[1] = {2};
  const ma_uint32 outChannels[2] = {2, 2};
  ma_node_config cfg = ma_node_config_init();
  cfg.vtable = &gVoiceNodeTable;
  cfg.pInputChannels = inChannels;
  cfg.pOutputChannels = outChannels;
  if (ma_node_init(ma_engine_get_node_graph(&a->engine), &cfg, nullptr, node) != MA_SUCCESS)
    return false;
  // A failed attachment leaves the sound on the effects group, never silent.
  if (ma_node_attach_output_bus(node, 0, &a->effects, 0) != MA_SUCCESS ||
      ma_node_attach_output_bus(node, 1, &a->reverb, 0) != MA_SUCCESS ||
      ma_node_attach_output_bus(sound, 0, node, 0) != MA_SUCCESS) {
    ma_node_attach_output_bus(sound, 0, &a->effects, 0);
    ma_node_uninit(node, nullptr);
    return false;
  }
  return true;
}

void ReleaseVoiceNode(VoiceNode* node) { ma_node_uninit(node, nullptr); }

void SnapVoiceNode(VoiceNode* node) {
  // The device thread has not run this node yet: nothing attached it before this call's caller
  // started the sound, so these plain writes race with nobody.
  node->coefficient = node->targetCoefficient.load(std::memory_order_relaxed);
  node->dry = node->targetDry.load(std::memory_order_relaxed);
  node->send = node->targetSend.load(std::memory_order_relaxed);
}

void UpdateVoiceFilter(VoiceNode* node, bool hasNode, OcclusionState* occ, ma_sound* sound, float dt) {
  AudioModule* a = Audio();
  if (!hasNode || !a) return;
  const ma_vec3f p = ma_sound_get_position(sound);
  const Vec3 source{p.x, p.y, -p.z};
  const Vec3& l = a->listener;
  const float dx = source.x - l.x, dy = source.y - l.y, dz = source.z - l.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);

  occ->untilQuery -= dt;
  if (occ->untilQuery <= 0.0f) {
    occ->untilQuery = 0.1f;
    if (a->occlusionQuery) {
      const int32_t count = a->occlusionQuery(l, source, sound, dt);
      occ->target = count <= 0 ? 0.0f : (count == 1 ? 0.7f : 1.0f);
    } else {
      occ->target = 0.0f;
    }
  }
  occ->smoothed += std::min(std::max(5.0f * dt, 0.0f), 1.0f) * (occ->target - occ->smoothed);

  const float cutoff =
      std::max(9000.0f / (1.0f + 0.22f * d) * (1.0f - 0.88f * occ->smoothed), 350.0f);
  const float coefficient = 1.0f - std::exp(-cTwoPi * cutoff / static_cast<float>(a->sampleRate));
  node->targetCoefficient.store(coefficient, std::memory_order_relaxed);
  node->targetDry.store(1.0f - 0.55f * occ->smoothed, std::memory_order_relaxed);
  node->targetSend.store(0.08f + 0.12f * std::min(d / 10.0f, 1.0f) + 0.35f * occ->smoothed,
                         std::memory_order_relaxed);
}
