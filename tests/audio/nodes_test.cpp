// The occlusion low-pass and the reverb, measured on what a device-less engine mixes.
#include <complex>

#include "audio_test_util.h"

using namespace audiotest;

namespace {

int32_t gOccluders = 0;
int gQueries = 0;
int32_t CountFixed(Vec3, Vec3, ma_sound*, float) {
  ++gQueries;
  return gOccluders;
}

// |H| of the one-pole low-pass y += c (x - y) at `hz`.
double OnePoleGain(double cutoff, double hz, double rate) {
  const double c = 1.0 - std::exp(-2.0 * 3.14159265358979 * cutoff / rate);
  const std::complex<double> z = std::polar(1.0, -2.0 * 3.14159265358979 * hz / rate);
  return std::abs(c / (1.0 - (1.0 - c) * z));
}

struct Rendered {
  std::vector<float> pcm;
  uint32_t rate;
};

// One positioned one-shot of `wav` at `distance` m in front of the listener, with `occluders`
// between them, rendered for `seconds`.
Rendered RenderPositioned(const std::vector<uint8_t>& wav, float distance, int32_t occluders,
                          float seconds, uint32_t rate = 48000) {
  AudioRig rig;
  rig.WriteBank(BankBytes().Header(1).Entry("knuckle", wav).bytes);
  EXPECT_TRUE(rig.Start(rate));
  gOccluders = occluders;
  SetOcclusionQuery(CountFixed);
  const Vec3 eye{0, 1.6f, 0}, ahead{0, 0, 1};
  SetListener(&eye, &ahead);
  PlaySoundAt("knuckle", {0, 1.6f, distance}, 1.0f, 1.0f, 1.0f);
  rig.Run(seconds);
  return {rig.pcm, rig.rate};
}

}  // namespace

TEST(ReverbNode, DelayLengthsFollowTheSampleRate) {
  struct Case {
    uint32_t rate;
    int32_t combs[4];
    int32_t allPasses[3];
  } cases[] = {
      {44100, {557, 617, 691, 751}, {225, 341, 179}},
      {48000, {606, 671, 752, 817}, {244, 371, 194}},
      {192000, {2047, 2047, 2047, 2047}, {511, 511, 511}},  // capped to the buffers
  };
  for (const Case& c : cases) {
    int32_t combs[4], allPasses[3];
    ReverbLengths(c.rate, combs, allPasses);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(combs[k], c.combs[k]) << c.rate << " comb " << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(allPasses[k], c.allPasses[k]) << c.rate << " all-pass " << k;
  }
  AudioRig rig;
  ASSERT_TRUE(rig.Start(44100));
  EXPECT_EQ(Audio()->sampleRate, 44100u);
  EXPECT_EQ(Audio()->reverb.combLength[3], 751);
}

// The dry path alone is heard before the shortest comb (606 samples at 48 kHz) returns anything,
// so the first 12 ms show the filter without the reverb.
TEST(VoiceFilter, OcclusionLowPassesAtTheFormulasCutoffAndLowersTheDryGain) {
  // 10/11 m puts the fully occluded cutoff at 9000 / 1.2 * 0.12 = 900 Hz (clear: 7500 Hz).
  const float d = 10.0f / 11.0f;
  const std::vector<uint8_t> wav = MakeWav(Tones({200.0f, 900.0f, 4000.0f}, 0.5f, 0.2f));
  struct Case {
    uint32_t rate;
    size_t to;  // before the shortest comb returns (606 samples at 48 kHz, 557 at 44.1 kHz)
  } cases[] = {{48000, 580}, {44100, 540}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const double rate = c.rate;
    const Rendered clear = RenderPositioned(wav, d, 0, 0.05f, c.rate);
    const Rendered occluded = RenderPositioned(wav, d, 2, 0.05f, c.rate);
    const size_t from = 100, to = c.to;
    auto amplitude = [&](const Rendered& r, int ch, float hz) {
      return AmplitudeAt(r.pcm, ch, from, to, hz, static_cast<float>(rate));
    };
    auto ratio = [&](float hz) { return amplitude(occluded, 0, hz) / amplitude(clear, 0, hz); };
    // What is left at the cutoff once the dry gain (0.45) and the clear filter are taken out.
    const double atCutoff = ratio(900.0f) / 0.45 * OnePoleGain(7500.0, 900.0, rate);
    EXPECT_NEAR(20.0 * std::log10(atCutoff), -3.0, 0.5);
    EXPECT_NEAR(ratio(900.0f), 0.45 * OnePoleGain(900.0, 900.0, rate) / OnePoleGain(7500.0, 900.0, rate), 0.02);
    // Quieter, and darker: the highs lose far more than the lows.
    EXPECT_LT(Rms(occluded.pcm, from, to), 0.6f * Rms(clear.pcm, from, to));
    EXPECT_LT(ratio(4000.0f), 0.3f * ratio(200.0f));
    // Straight ahead: both channels alike.
    EXPECT_NEAR(amplitude(clear, 0, 200.0f), amplitude(clear, 1, 200.0f), 1e-4f);
  }
}

TEST(VoiceFilter, TargetsFollowDistanceAndOcclusionAndStartWithoutAGlide) {
  struct Case {
    float distance;
    int32_t occluders;
    float cutoff, dry, send;
  } cases[] = {
      {1.0f, 0, 9000.0f / 1.22f, 1.0f, 0.092f},
      {5.0f, 2, 9000.0f / 2.1f * 0.12f, 0.45f, 0.49f},
      {5.0f, 1, 9000.0f / 2.1f * (1.0f - 0.88f * 0.7f), 1.0f - 0.55f * 0.7f, 0.08f + 0.06f + 0.35f * 0.7f},
      {100.0f, 0, 391.3f, 1.0f, 0.2f},
      {200.0f, 5, 350.0f, 0.45f, 0.55f},  // the cutoff never falls below 350 Hz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.occluders << " occluders");
    AudioRig rig;
    rig.WriteBank(BankBytes().Header(1).Entry("knuckle", ShortWav(0.5f)).bytes);
    ASSERT_TRUE(rig.Start());
    gOccluders = c.occluders;
    SetOcclusionQuery(CountFixed);
    const Vec3 eye{2, 1, 3}, ahead{0, 0, 1};
    SetListener(&eye, &ahead);
    PlaySoundAt("knuckle", {2, 1, 3 + c.distance}, 1.0f, 1.0f, 1.0f);
    const Voice& v = Audio()->voices[0];
    ASSERT_TRUE(v.hasNode);
    const float coefficient = 1.0f - std::exp(-2.0f * cPi * c.cutoff / 48000.0f);
    EXPECT_NEAR(v.node.targetCoefficient.load(), coefficient, 2e-4f);
    EXPECT_NEAR(v.node.targetDry.load(), c.dry, 1e-5f);
    EXPECT_NEAR(v.node.targetSend.load(), c.send, 1e-5f);
    EXPECT_EQ(v.node.coefficient, v.node.targetCoefficient.load());
    EXPECT_EQ(v.node.send, v.node.targetSend.load());
  }
}

TEST(VoiceFilter, OcclusionIsQueriedAtStartThenEveryTenthAndSmoothed) {
  AudioRig rig;
  rig.WriteBank(BankBytes().Header(1).Entry("door_creak_loop", ShortWav(1.0f)).bytes);
  ASSERT_TRUE(rig.Start());
  gOccluders = 0;
  gQueries = 0;
  SetOcclusionQuery(CountFixed);
  const LoopHandle h = StartLoopAt("door_creak_loop", {0, 0, 4}, 1.0f, 1.0f, 1.0f, 0.0f);
  const LoopSlot& s = Audio()->loops[h & 0xFF];
  EXPECT_EQ(gQueries, 1);
  EXPECT_EQ(s.occlusion.smoothed, 0.0f);
  gOccluders = 1;
  // The next query comes 0.1 s later (the tenth or eleventh 10 ms frame, as the sum rounds).
  for (int i = 0; i < 9; ++i) UpdateAudio(0.01f);
  EXPECT_EQ(gQueries, 1);
  for (int i = 0; i < 2; ++i) UpdateAudio(0.01f);
  EXPECT_EQ(gQueries, 2);
  EXPECT_NEAR(s.occlusion.target, 0.7f, 1e-6f);
  // Then 5 x dt of the gap per frame: about 0.7 (1 - 0.95^21) after 0.2 s more.
  for (int i = 0; i < 20; ++i) UpdateAudio(0.01f);
  EXPECT_GE(gQueries, 3);
  EXPECT_LE(gQueries, 4);
  EXPECT_NEAR(s.occlusion.smoothed, 0.7f * (1.0f - std::pow(0.95f, 21.0f)), 0.015f);
  // Without a query only distance colours the sound.
  SetOcclusionQuery(nullptr);
  for (int i = 0; i < 200; ++i) UpdateAudio(0.01f);
  EXPECT_LT(s.occlusion.smoothed, 1e-3f);
}

TEST(ReverbNode, TheTailGrowsWithTheSendAndDecaysToSilence) {
  // A 50 ms burst; the dry sound is long gone by 0.15 s.
  const std::vector<uint8_t> wav = MakeWav(Tones({300.0f, 1100.0f, 2300.0f}, 0.05f, 0.3f));
  const Rendered low = RenderPositioned(wav, 1.0f, 0, 6.0f);   // send 0.092
  const Rendered high = RenderPositioned(wav, 1.0f, 2, 6.0f);  // send 0.442
  const size_t f = 48000;
  const float lowTail = Rms(low.pcm, f * 15 / 100, f * 4 / 10);
  const float highTail = Rms(high.pcm, f * 15 / 100, f * 4 / 10);
  EXPECT_GT(lowTail, 1e-5f);
  EXPECT_NEAR(highTail / lowTail, 0.442f / 0.092f, 0.5f);
  // Silence in, silence out once the buffers drain.
  float loudest = 0.0f;
  for (size_t i = 2 * 5 * f; i < high.pcm.size(); ++i) loudest = std::max(loudest, std::fabs(high.pcm[i]));
  EXPECT_LT(loudest, 1e-7f);
}
