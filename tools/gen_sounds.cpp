// gen_sounds: synthesises every sound of the game and writes the sound bank and the music.
//
//   gen_sounds <assets folder> <music folder>
//
// writes <assets>/room.bank (one ".wav" image per sound name) and <music>/<track>.wav for the
// five tracks. Everything is made from oscillators, filtered noise and damped resonances with
// fixed seeds, so two runs write the same bytes. 48 kHz, 16-bit mono. Loops are made seamless:
// events are laid on a circle and noise beds are cross-faded over their own seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Main asks MakeSounds for the effects and MakeMusic for the tracks, and both return named sample
// buffers. Each buffer is built from short pieces such as Strike, NoiseBand, Creak, Pluck or Pad,
// which MixInto lays onto a longer one at a frame offset. Effects share one Random passed by
// reference, so the order of calls is part of the result: an extra draw anywhere changes the noise
// of the effects built after it. Tracks seed their own generators and stand apart from that chain.
// Levels inside a piece are relative, because Normalize sets the final peak before WavImage turns
// the floats into bytes.
constexpr int cRate = 48000;
constexpr float cPi = 3.14159265358979f;
constexpr float cTwoPi = 2.0f * cPi;

using Signal = std::vector<float>;

// The product is truncated, not rounded, so a duration that is not a whole number of samples loses
// its fraction: 0.5 s gives 24000 frames, and anything under one sample gives 0.
int Frames(float seconds) { return static_cast<int>(seconds * cRate); }

// ------------------------------------------------------------------------------ randomness
struct Random {
  // The whole state of a xorshift generator. Zero would map to zero for ever, which is why the
  // constructor swaps a zero seed for 1.
  uint32_t x;
  explicit Random(uint32_t seed) : x(seed ? seed : 1) {}
  float Uniform() {  // [0, 1)
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest result is
    // 16777215/16777216, so rounding can never yield 1.0.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
  }
  float Signed() { return 2.0f * Uniform() - 1.0f; }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
};

// ------------------------------------------------------------------------------ filters
struct OnePole {  // low-pass; High() gives the matching high-pass
  // With c at 1 an unset filter passes its input straight through; y carries the last output from
  // call to call, so every signal needs its own instance.
  float c = 1, y = 0;
  // Turns a cutoff into the share of the remaining distance covered per sample. At 4000 Hz the
  // exponent is about -0.524, so c is about 0.41.
  void Set(float hz) { c = 1.0f - std::exp(-cTwoPi * hz / cRate); }
  float Low(float x) { return y += c * (x - y); }
  // This goes through Low and advances the same state, so use either Low or High for a given
  // sample, not both.
  float High(float x) { return x - Low(x); }
};

struct Biquad {  // band-pass (constant peak gain)
  // Coefficients come first, then the last two inputs and outputs. Setting new coefficients does
  // not clear that history, so a reused filter would still ring from its earlier signal; the code
  // here makes a fresh one for each signal.
  float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Every coefficient is divided by a0 so that Run needs no division. The gain at hz is 1 whatever
  // q is; a higher q narrows the band and makes it ring longer.
  void BandPass(float hz, float q) {
    const float w = cTwoPi * hz / cRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
    b0 = alpha / a0;
    b1 = 0;
    b2 = -alpha / a0;
    a1 = -2.0f * std::cos(w) / a0;
    a2 = (1.0f - alpha) / a0;
  }
  // The three b terms add up to the same value as 1 + a1 + a2, so a constant input passes at gain
  // 1. As with the band-pass, q must not be zero.
  void LowPass(float hz, float q) {
    const float w = cTwoPi * hz / cRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
    const float cw = std::cos(w);
    b0 = (1.0f - cw) / 2.0f / a0;
    b1 = (1.0f - cw) / a0;
    b2 = b0;
    a1 = -2.0f * cw / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float Run(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value has to move first; with x1 overwritten before this line, both delays would
    // hold the same sample. The same goes for y2 and y1 below.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// ------------------------------------------------------------------------------ building blocks
/// Adds `src` into `dst` at frame `at`; with `wrap`, what runs past the end comes round to the start.
void MixInto(Signal& dst, const Signal& src, int at, float gain = 1.0f, bool wrap = false) {
  const int n = static_cast<int>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    int j = at + static_cast<int>(i);
    // In C++ the remainder of a negative number is negative, hence the added n and second
    // remainder: with n = 10, j = -3 becomes -3, then 7. A source longer than the target folds
    // over it more than once. The target must not be empty when wrapping.
    if (wrap) j = ((j % n) + n) % n;
    // Without wrap, samples falling before the start or past the end are dropped, so callers may
    // place a tail beyond the buffer without growing it.
    if (j >= 0 && j < n) dst[j] += gain * src[i];
  }
}

struct Mode {
  float hz, decay, amplitude;  // decay: seconds to fall by 1/e
};

/// Struck resonances: a sum of damped sines with a short attack, plus a filtered noise click.
Signal Strike(const std::vector<Mode>& modes, float seconds, float click, float clickHz, Random& r,
              float attack = 0.0015f) {
  Signal s(Frames(seconds));
  for (const Mode& m : modes) {
    // One draw per mode, so the number of modes affects the random sequence for whatever is built
    // next. The random phase can start a sine away from zero; the attack ramp hides that, being 0
    // at the first sample.
    const float phase = r.Uniform() * cTwoPi;
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      const float env = std::min(t / attack, 1.0f) * std::exp(-t / m.decay);
      s[i] += m.amplitude * env * std::sin(cTwoPi * m.hz * t + phase);
    }
  }
  // A click of 0 skips the noise and draws nothing from the generator, so switching a click on or
  // off also changes later sounds.
  if (click > 0) {
    Biquad bp;
    bp.BandPass(clickHz, 0.9f);
    // The burst is cut at 12 ms, about 576 samples. With a time constant of 2.5 ms it has by then
    // fallen to e^-4.8, under 1% of its start, so the cut is not heard.
    const int n = Frames(0.012f);
    for (int i = 0; i < n && i < static_cast<int>(s.size()); ++i) {
      const float env = std::exp(-static_cast<float>(i) / (0.0025f * cRate));
      s[i] += click * env * bp.Run(r.Signed());
    }
  }
  return s;
}

/// Noise through a band-pass with an envelope function of time (s).
Signal NoiseBand(float seconds, float hz, float q, Random& r, const std::function<float(float)>& env) {
  Signal s(Frames(seconds));
  Biquad bp;
  bp.BandPass(hz, q);
  for (size_t i = 0; i < s.size(); ++i) s[i] = env(static_cast<float>(i) / cRate) * bp.Run(r.Signed());
  return s;
}

/// Friction creak: a train of stick-slip pulses whose rate follows `rate(t)` (Hz), rung
/// through a few wooden resonances.
Signal Creak(float seconds, const std::function<float(float)>& rate, const std::function<float(float)>& env,
             Random& r, float brightness = 1.0f) {
  Signal pulses(Frames(seconds));
  float phase = 0;
  for (size_t i = 0; i < pulses.size(); ++i) {
    const float t = static_cast<float>(i) / cRate;
    // The phase counts cycles, and each step is the momentary rate over the sample rate with up to
    // 8% of random jitter. A steady 55 Hz gives a pulse about every 873 samples. The rate has to
    // stay well below the sample rate, since at most one pulse fits in a sample.
    phase += rate(t) * (1.0f + 0.08f * r.Signed()) / cRate;
    if (phase >= 1.0f) {
      // Taking away 1 rather than resetting to 0 keeps the overshoot, so the average pulse rate
      // stays true.
      phase -= 1.0f;
      pulses[i] = env(t) * (0.7f + 0.3f * r.Uniform());
    }
  }
  Signal s(pulses.size());
  // The Mode type is borrowed here: the middle number is handed to BandPass as q and is not a
  // decay in seconds.
  const Mode res[] = {{420.0f * brightness, 18.0f, 1.0f}, {980.0f * brightness, 22.0f, 0.7f},
                      {2150.0f * brightness, 26.0f, 0.35f}, {3400.0f * brightness, 30.0f, 0.2f}};
  for (const Mode& m : res) {
    Biquad bp;
    bp.BandPass(m.hz, m.decay);
    // The resonances run side by side, each filtering the same untouched pulse train, and their
    // outputs are summed. A single-sample pulse puts little energy through a narrow band, so the
    // result is scaled up.
    for (size_t i = 0; i < s.size(); ++i) s[i] += m.amplitude * bp.Run(pulses[i]) * 6.0f;
  }
  // The filters' skirts let the pulses' clicks through; wood does not ring that high.
  OnePole lp;
  lp.Set(4000.0f * brightness);
  for (float& v : s) v = lp.Low(v);
  return s;
}

/// Scales to a peak level (linear).
void Normalize(Signal& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent or empty signal has a peak of 0 and is left alone, which avoids dividing by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

/// Short fades at both ends so a one-shot starts and stops without a click.
void Edges(Signal& s, float in = 0.001f, float out = 0.01f) {
  // Both fades are limited to the signal's length. The very first and very last samples become
  // exactly 0; in a signal shorter than the two fades together they overlap and multiply. A
  // zero-length fade simply runs no loop.
  const int a = std::min(Frames(in), static_cast<int>(s.size()));
  const int b = std::min(Frames(out), static_cast<int>(s.size()));
  for (int i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / a;
  for (int i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / b;
}

/// A seamless loop of `seconds` from a generator of any longer signal: the last `fade`
/// seconds are cross-faded (equal power) over the start.
Signal LoopOf(float seconds, float fade, const std::function<Signal(float)>& make) {
  // The blend reads up to src[n + x - 1], so `make` must return at least n + x samples. The fade
  // should be no longer than the loop, or the blend never finishes.
  const int n = Frames(seconds), x = Frames(fade);
  const Signal src = make(seconds + fade);
  Signal s(n);
  for (int i = 0; i < n; ++i) {
    if (i < x) {
      const float t = static_cast<float>(i) / x;
      // At i = 0 this is exactly src[n], the sample that follows src[n - 1], which ends the loop;
      // playback therefore runs on across the seam. The squares of the two weights add up to 1,
      // which holds the loudness of unrelated noise steady through the blend.
      s[i] = src[i] * std::sin(0.5f * cPi * t) + src[n + i] * std::cos(0.5f * cPi * t);
    } else {
      s[i] = src[i];
    }
  }
  return s;
}

// ------------------------------------------------------------------------------ the sounds
struct Sound {
  std::string name;
  Signal samples;
};

// Weight scales the lowest mode alone. As the finished sound is normalised, a heavier knock comes
// out deeper in balance, not louder.
Signal Knock(Random& r, float weight, float pitch) {
  // A fist on a wooden door: the panel's low modes, a thud and the knuckle's click.
  Signal s = Strike({{95.0f * pitch, 0.09f, 1.0f * weight},
                     {168.0f * pitch, 0.07f, 0.8f},
                     {312.0f * pitch, 0.045f, 0.55f},
                     {587.0f * pitch, 0.025f, 0.3f},
                     {1210.0f * pitch, 0.012f, 0.18f}},
                    0.45f, 0.9f, 1800.0f * pitch, r);
  OnePole lp;
  lp.Set(2600.0f);
  for (float& v : s) v = lp.Low(v);
  return s;
}

Signal DoorStrike(Random& r, float weight, float pitch, int hits) {
  Signal s(Frames(0.9f));
  // Three hits land at 0, 0.19 and 0.38 s, with pitch factors 1, 0.97 and 0.94 and gains 1, 0.88
  // and 0.76. A knock lasts 0.45 s, so the third ends at 0.83 s and still fits in the 0.9 s
  // buffer; a fourth would be cut.
  for (int h = 0; h < hits; ++h) MixInto(s, Knock(r, weight, pitch * (1.0f - 0.03f * h)), Frames(0.19f * h), 1.0f - 0.12f * h);
  return s;
}

Signal Knuckle(Random& r) {
  // Three quick raps of a knuckle: lighter and brighter than a fist.
  Signal s(Frames(0.75f));
  // These are start times from the beginning, not distances between raps. The last rap ends at
  // 0.70 s, inside the buffer.
  const float gaps[] = {0.0f, 0.21f, 0.40f};
  for (int i = 0; i < 3; ++i) {
    Signal k = Strike({{240.0f, 0.04f, 0.7f}, {455.0f, 0.03f, 1.0f}, {890.0f, 0.018f, 0.6f}, {1720.0f, 0.01f, 0.3f}},
                      0.3f, 1.0f, 2500.0f, r);
    MixInto(s, k, Frames(gaps[i]), i == 2 ? 0.85f : 1.0f);
  }
  return s;
}

Signal Bell(float hz, float seconds) {
  // An electromechanical telephone bell: inharmonic partials of a small dome.
  Signal s(Frames(seconds));
  // Every partial starts at phase zero, so a strike begins at silence without an attack ramp. No
  // random numbers are used, so bells leave the generator's sequence untouched.
  const Mode partials[] = {{hz, 0.35f, 1.0f}, {hz * 2.76f, 0.2f, 0.45f}, {hz * 5.4f, 0.1f, 0.25f}, {hz * 8.93f, 0.05f, 0.12f}};
  for (const Mode& m : partials)
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      s[i] += m.amplitude * std::exp(-t / m.decay) * std::sin(cTwoPi * m.hz * t);
    }
  return s;
}

/// Bell rings on a circle of `seconds`: the hammer at 20 strikes a second between two bells
/// during each (start, length) burst.
Signal Ringing(float seconds, const std::vector<std::pair<float, float>>& bursts, bool wrap) {
  Signal s(Frames(seconds));
  // Long enough for each strike to ring out, so nothing is cut off mid-ring.
  const Signal a = Bell(1180.0f, 2.0f), b = Bell(1410.0f, 2.0f);
  for (const auto& [start, length] : bursts) {
    int k = 0;
    // Strikes are 25 ms apart and alternate between the bells, so each bell is struck 20 times a
    // second. A 0.4 s burst holds about 16 strikes, and their tails pile up.
    for (float t = 0; t < length; t += 1.0f / 40.0f, ++k) MixInto(s, (k % 2) ? b : a, Frames(start + t), 0.5f, wrap);
  }
  return s;
}

// The modes are taken by value because the loop alters them; the caller's list stays as it was.
// The list must not be empty, since its last entry also sets the centre of the click noise.
Signal Clicks(Random& r, const std::vector<float>& times, std::vector<Mode> modes, float seconds, float click) {
  Signal s(Frames(seconds));
  for (float t : times) {
    // The detuning is applied to the already detuned value, so pitch drifts from click to click in
    // steps of up to 2% rather than scattering around the original.
    for (Mode& m : modes) m.hz *= 1.0f + 0.02f * r.Signed();
    MixInto(s, Strike(modes, 0.15f, click, modes.back().hz, r), Frames(t));
  }
  return s;
}

// Surface 0 is wood, 2 is tile and any other value is carpet. Weight lifts only the lowest mode of
// each strike, and frequencies are drawn afresh on every call, so repeated calls give different
// steps.
Signal Footstep(Random& r, int surface, float weight) {
  // Heel then sole: tile is hard and bright, wood has a hollow board, carpet is a dull thud.
  Signal s(Frames(0.35f));
  // The sole follows the heel by 35 to 60 ms. With strikes of at most 0.3 s, even the latest sole
  // ends within the buffer.
  const float soleAt = r.Range(0.035f, 0.06f);
  for (int part = 0; part < 2; ++part) {
    const float g = part == 0 ? 1.0f : 0.55f;
    Signal hit;
    if (surface == 2) {
      hit = Strike({{r.Range(1400, 1700), 0.012f, 0.5f}, {r.Range(2700, 3200), 0.008f, 0.4f}, {95.0f, 0.03f, 0.6f * weight}},
                   0.2f, 1.0f, r.Range(3000, 4500), r);
    } else if (surface == 0) {
      hit = Strike({{r.Range(110, 140), 0.06f, 1.0f * weight}, {r.Range(260, 320), 0.04f, 0.6f}, {r.Range(700, 850), 0.015f, 0.3f}},
                   0.3f, 0.5f, 1400.0f, r);
    } else {
      hit = Strike({{r.Range(80, 100), 0.04f, 1.0f * weight}, {r.Range(180, 220), 0.03f, 0.4f}}, 0.2f, 0.25f, 600.0f, r);
      OnePole lp;
      lp.Set(700.0f);
      for (float& v : hit) v = lp.Low(v);
    }
    MixInto(s, hit, part == 0 ? 0 : Frames(soleAt), g);
  }
  // A little grit under the shoe.
  Signal grit = NoiseBand(0.08f, surface == 1 ? 900.0f : 3500.0f, 1.2f, r, [](float t) { return 0.15f * std::exp(-t / 0.02f); });
  MixInto(s, grit, 0);
  return s;
}

Signal Breath(Random& r, float seconds) {
  // In, a pause, out: breath noise shaped by the mouth, heard through the slot.
  Signal s(Frames(seconds));
  Biquad f1, f2;
  f1.BandPass(600.0f, 1.5f);
  f2.BandPass(1400.0f, 2.0f);
  OnePole lp;
  lp.Set(3000.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / cRate;
    // The inward breath is half a sine over the first 0.9 s, peaking at 0.6. Silence follows until
    // 1.1 s, then the outward breath peaks at 1.0 at 1.7 s and ends at 2.3 s. These times do not
    // scale with `seconds`, so a shorter buffer cuts the breath off.
    const float in = std::max(0.0f, std::sin(cPi * std::min(t / 0.9f, 1.0f))) * (t < 0.9f ? 0.6f : 0.0f);
    const float out = t > 1.1f && t < 2.3f ? std::sin(cPi * (t - 1.1f) / 1.2f) : 0.0f;
    const float n = lp.Low(r.Signed());
    s[i] = (in + out) * (f1.Run(n) + 0.6f * f2.Run(n));
  }
  return s;
}

Signal Squeak(Random& r, float from, float to, float seconds) {
  // A dry hinge: a gliding, wavering tone with a few harmonics.
  Signal s(Frames(seconds));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / cRate, u = t / seconds;
    // The cubic in u eases the glide in and out: from 1150 to 1750 Hz, the midpoint u = 0.5 gives
    // 1450 Hz. On top come a 25 Hz wobble nine times a second and a small random jitter.
    const float hz = from + (to - from) * u * u * (3.0f - 2.0f * u) + 25.0f * std::sin(cTwoPi * 9.0f * t) + 8.0f * r.Signed();
    // Adding up the frequency sample by sample keeps the wave continuous while the pitch moves;
    // computing sin(hz * t) from a changing hz would make the phase jump.
    phase += hz / cRate;
    const float env = std::sin(cPi * u) * (0.7f + 0.3f * std::sin(cTwoPi * 23.0f * t));
    s[i] = env * (std::sin(cTwoPi * phase) + 0.4f * std::sin(cTwoPi * 2 * phase) + 0.2f * std::sin(cTwoPi * 3 * phase));
  }
  return s;
}

Signal Bark(Random& r, float pitch) {
  // One bark: a harmonic yelp whose pitch falls, with breath noise.
  Signal s(Frames(0.22f));
  float phase = 0;
  Biquad formant;
  formant.BandPass(900.0f * pitch, 1.3f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / cRate;
    // Without the pitch factor this falls from 520 Hz to 322 Hz over the 0.22 s of the bark.
    const float hz = pitch * (520.0f - 900.0f * t);
    phase += hz / cRate;
    float v = 0;
    // Eight harmonics at 1/h approximate a sawtooth, giving the formant filter something to shape
    // at several multiples of the pitch.
    for (int h = 1; h <= 8; ++h) v += std::sin(cTwoPi * h * phase) / static_cast<float>(h);
    const float env = std::min(t / 0.01f, 1.0f) * std::exp(-t / 0.07f);
    s[i] = env * formant.Run(v + 0.5f * r.Signed()) * 3.0f;
  }
  return s;
}

/// A small room echo for distant sounds (a few feedback combs).
void Distance(Signal& s, float lowPassHz, float wet) {
  OnePole lp;
  lp.Set(lowPassHz);
  for (float& v : s) v = lp.Low(v);
  // Delays in samples, about 40, 56 and 74 ms. They share no common factor, so the echoes of the
  // three combs rarely coincide and do not build up a ringing tone.
  const int delays[] = {1931, 2677, 3559};
  // The echoes are added to a copy so that every comb hears the dulled dry signal and not the
  // output of the comb before it. The length does not change, so callers must leave room at the
  // end for the echo.
  Signal out = s;
  for (int d : delays) {
    Signal buf(d, 0.0f);
    int p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float y = buf[p];
      // The old value was read before this write, which makes the delay exactly d samples.
      // Feedback of 0.6 stays below 1, so the echoes die away.
      buf[p] = s[i] + 0.6f * y;
      p = (p + 1) % d;
      out[i] += wet * y / 3.0f;
    }
  }
  s = out;
}

Signal Hum(float seconds, float base, const std::vector<float>& harmonics, float noise, float noiseHz, Random& r) {
  // Mains hum: whole cycles of its harmonics fit the loop; the buzz noise is cross-faded.
  return LoopOf(seconds, 0.25f, [&](float len) {
    Signal s(Frames(len));
    Biquad bp;
    bp.BandPass(noiseHz, 1.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      float v = 0;
      // Entry h is the level of harmonic h + 1, so with a base of 50 Hz the second entry is the
      // 100 Hz tone.
      for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(cTwoPi * base * (h + 1) * t);
      // The noise swells from 0 to full twice in every cycle of the base tone, which ties the buzz
      // to the hum.
      const float buzz = 0.5f + 0.5f * std::sin(cTwoPi * base * 2 * t);
      s[i] = v + noise * buzz * bp.Run(r.Signed());
    }
    return s;
  });
}

Signal Bed(float seconds, float lowHz, float level, Random& r, float gustHz, float gustDepth) {
  // An outdoor bed: brown-ish rumble of far traffic and air, with slow gusts.
  return LoopOf(seconds, 1.0f, [&](float len) {
    Signal s(Frames(len));
    OnePole a, b;
    a.Set(lowHz);
    b.Set(lowHz * 0.25f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      // Two sines of unrelated speed are multiplied so the gusts do not sound regular. The factor
      // stays within 1 plus or minus gustDepth.
      const float gust = 1.0f + gustDepth * std::sin(cTwoPi * gustHz * t) * std::sin(cTwoPi * gustHz * 0.37f * t + 1.0f);
      const float n = r.Signed();
      // Both low-passes get the same noise sample; the second, at a quarter of the cutoff, adds
      // weight to the bottom of the spectrum.
      s[i] = level * gust * (a.Low(n) * 1.5f + b.Low(n) * 2.5f);
    }
    return s;
  });
}

std::vector<Sound> MakeSounds() {
  std::vector<Sound> out;
  // This one generator feeds every effect in turn. Put a new sound that draws from it at the end
  // if the existing ones are to keep their exact bytes.
  Random r(0x51A7E);
  auto add = [&](const char* name, Signal s, float peak, bool loop = false) {
    // Loops skip the end fades, because a dip to zero at both ends would be heard each time round.
    // Fading comes before normalising, so the stated peak is that of the finished sound.
    if (!loop) Edges(s);
    Normalize(s, peak);
    // The name is copied into a std::string here, so callers may pass the c_str() of a temporary.
    out.push_back({name, std::move(s)});
  };

  // The visitor at the door.
  add("door_strike_0", DoorStrike(r, 1.0f, 1.0f, 1), 0.9f);
  add("door_strike_1", DoorStrike(r, 1.1f, 0.94f, 2), 0.92f);
  add("door_strike_2", DoorStrike(r, 1.25f, 0.88f, 3), 0.95f);
  add("knuckle", Knuckle(r), 0.8f);

  // Doors.
  add("door_creak_loop", LoopOf(2.0f, 0.3f, [&](float len) {
        // The 0.5, 1.5 and 1 Hz movements complete 1, 3 and 2 cycles in the 2 s loop, so pulse
        // rate and loudness also agree where it repeats.
        return Creak(len, [](float t) { return 55.0f + 35.0f * std::sin(cTwoPi * 0.5f * t) + 12.0f * std::sin(cTwoPi * 1.5f * t); },
                     [](float t) { return 0.75f + 0.25f * std::sin(cTwoPi * 1.0f * t); }, r);
      }), 0.7f, true);
  add("door_open_slow", Creak(1.8f, [](float t) { return 30.0f + 70.0f * t / 1.8f; },
                              [](float t) { return std::sin(cPi * std::min(t / 1.8f, 1.0f)); }, r), 0.7f);
  add("door_latch", Clicks(r, {0.0f, 0.045f}, {{1850, 0.02f, 0.6f}, {3100, 0.012f, 0.5f}, {4700, 0.008f, 0.3f}}, 0.25f, 0.8f), 0.75f);
  {
    Signal shut = Strike({{72, 0.12f, 1.0f}, {128, 0.09f, 0.8f}, {205, 0.06f, 0.5f}, {410, 0.03f, 0.3f}}, 0.7f, 1.0f, 900.0f, r);
    MixInto(shut, Clicks(r, {0.0f}, {{1900, 0.02f, 0.5f}, {3300, 0.012f, 0.4f}}, 0.2f, 0.6f), Frames(0.005f), 0.4f);
    add("door_shut", shut, 0.95f);
  }
  add("door_locked", Clicks(r, {0.0f, 0.07f, 0.16f, 0.21f}, {{340, 0.03f, 0.5f}, {1250, 0.02f, 0.6f}, {2600, 0.01f, 0.4f}}, 0.5f, 0.9f), 0.85f);
  {
    Signal settle = Creak(0.45f, [](float t) { return 80.0f - 60.0f * t; }, [](float t) { return std::exp(-t / 0.15f); }, r, 0.8f);
    // The thud starts at 0.3 s in a signal of 0.45 s, so only its first 0.15 s is kept; the end
    // fade in `add` softens the cut.
    MixInto(settle, Strike({{88, 0.08f, 1.0f}, {176, 0.05f, 0.4f}}, 0.4f, 0.3f, 700.0f, r), Frames(0.3f), 0.6f);
    add("door_settle", settle, 0.7f);
  }
  {
    // A rotary dial: for each digit the wind-up whirr, then one click per pulse on the way back.
    Signal dial(Frames(4.2f));
    float at = 0.1f;
    for (int digit : {4, 7, 2, 9}) {
      MixInto(dial, NoiseBand(0.35f, 2100.0f, 3.0f, r, [](float t) { return 0.12f * std::sin(cPi * t / 0.35f); }), Frames(at));
      at += 0.4f;
      std::vector<float> pulses;
      for (int p = 0; p < digit; ++p) pulses.push_back(p * 0.1f);
      // For the digit 4 the pulses fall at 0, 0.1, 0.2 and 0.3 s. The last strike, 0.15 s long,
      // ends at 0.45 s, within the 0.5 s requested.
      Signal clicks = Clicks(r, pulses, {{2400, 0.006f, 0.6f}, {4100, 0.004f, 0.4f}}, digit * 0.1f + 0.1f, 0.5f);
      MixInto(dial, clicks, Frames(at));
      at += digit * 0.1f + 0.2f;
    }
    add("door_dial", dial, 0.7f);
  }

  // The telephone.
  add("hall_phone", Ringing(3.0f, {{0.0f, 0.4f}, {0.6f, 0.4f}}, true), 0.8f, true);
  {
    Signal reply = Ringing(1.0f, {{0.0f, 0.35f}}, false);
    add("ring_reply", reply, 0.7f);
  }
  {
    Signal lift = Clicks(r, {0.0f, 0.09f}, {{820, 0.03f, 0.6f}, {1330, 0.02f, 0.5f}, {2900, 0.01f, 0.3f}}, 0.45f, 0.7f);
    MixInto(lift, Bell(1180.0f, 0.3f), 0, 0.04f);  // the bell shivers as the cradle lets go
    add("receiver_lift", lift, 0.7f);
  }
  {
    // A key finds the lock, turns, and the bolt goes back.
    Signal unlock(Frames(1.3f));
    MixInto(unlock, NoiseBand(0.25f, 4200.0f, 2.0f, r, [](float t) { return 0.25f * std::sin(cPi * t / 0.25f); }), 0);
    MixInto(unlock, Clicks(r, {0.3f, 0.42f, 0.55f}, {{2200, 0.015f, 0.5f}, {3700, 0.01f, 0.4f}, {5100, 0.006f, 0.3f}}, 0.75f, 0.5f), 0);
    MixInto(unlock, Strike({{310, 0.05f, 0.8f}, {1450, 0.03f, 0.6f}, {2900, 0.015f, 0.4f}}, 0.4f, 0.9f, 1800.0f, r), Frames(0.8f), 1.2f);
    add("home_unlock", unlock, 0.8f);
  }

  // Props.
  add("impact_wood", Strike({{210, 0.07f, 1.0f}, {540, 0.045f, 0.7f}, {1090, 0.025f, 0.4f}, {2300, 0.01f, 0.2f}}, 0.45f, 0.7f, 1600.0f, r), 0.9f);
  {
    Signal box = Strike({{150, 0.04f, 1.0f}, {330, 0.03f, 0.5f}}, 0.3f, 1.0f, 900.0f, r);
    MixInto(box, NoiseBand(0.12f, 1100.0f, 0.7f, r, [](float t) { return 0.4f * std::exp(-t / 0.03f); }), 0);
    add("impact_box", box, 0.85f);
  }
  {
    Signal heavy = Strike({{58, 0.22f, 1.0f}, {104, 0.16f, 0.8f}, {187, 0.1f, 0.5f}, {390, 0.05f, 0.25f}}, 0.9f, 0.8f, 500.0f, r, 0.003f);
    OnePole lp;
    lp.Set(1500.0f);
    for (float& v : heavy) v = lp.Low(v);
    add("impact_heavy", heavy, 0.95f);
  }
  add("impact_light_1", Strike({{920, 0.03f, 1.0f}, {2150, 0.018f, 0.6f}, {3720, 0.01f, 0.3f}}, 0.2f, 0.6f, 3000.0f, r), 0.7f);
  add("impact_light_2", Strike({{760, 0.035f, 1.0f}, {1810, 0.02f, 0.6f}, {4050, 0.008f, 0.3f}}, 0.2f, 0.6f, 2600.0f, r), 0.7f);

  // Crockery.
  {
    Signal set = Strike({{2130, 0.25f, 1.0f}, {3420, 0.18f, 0.7f}, {5610, 0.1f, 0.45f}, {7300, 0.06f, 0.2f}}, 0.7f, 0.5f, 5000.0f, r);
    MixInto(set, Strike({{2210, 0.15f, 0.6f}, {3550, 0.1f, 0.4f}}, 0.4f, 0.3f, 5000.0f, r), Frames(0.07f), 0.5f);
    // With a click of 0 the clickHz argument is never read, and the only random number drawn is
    // the phase of the single mode.
    MixInto(set, Strike({{180, 0.03f, 1.0f}}, 0.1f, 0.0f, 1000.0f, r), 0, 0.3f);
    add("china_set", set, 0.75f);
  }
  {
    Signal spoon(Frames(0.8f));
    const float at[] = {0.0f, 0.17f, 0.31f};
    for (int i = 0; i < 3; ++i)
      MixInto(spoon, Strike({{4480, 0.12f, 1.0f}, {6120, 0.08f, 0.6f}, {2350, 0.15f, 0.4f}}, 0.4f, 0.3f, 6500.0f, r), Frames(at[i]), 1.0f - 0.2f * i);
    add("china_spoon", spoon, 0.6f);
  }

  // The visitor outside and in the house.
  {
    Signal drag(Frames(1.8f));
    OnePole lp;
    lp.Set(600.0f);
    for (size_t i = 0; i < drag.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      const float env = std::sin(cPi * t / 1.8f) * (0.6f + 0.4f * std::sin(cTwoPi * 3.1f * t) * std::sin(cTwoPi * 0.7f * t));
      drag[i] = env * lp.Low(r.Signed());
    }
    MixInto(drag, Creak(1.8f, [](float t) { return 18.0f + 10.0f * std::sin(cTwoPi * 1.3f * t); },
                        [](float t) { return 0.3f * std::sin(cPi * t / 1.8f); }, r, 0.6f), 0, 0.3f);
    // The creak is mixed in before this call so that scrape and creak are dulled and echoed
    // together as one distant source.
    Distance(drag, 900.0f, 0.4f);
    add("drag_far", drag, 0.5f);
  }
  {
    // The rustle is over at 0.6 s. The remaining 0.3 s makes room for the footstep mixed in at
    // 0.55 s, which lasts 0.35 s and ends with the buffer.
    Signal stand = NoiseBand(0.9f, 2200.0f, 0.8f, r, [](float t) { return std::sin(cPi * std::min(t / 0.6f, 1.0f)) * 0.5f; });
    MixInto(stand, Footstep(r, 2, 1.2f), Frames(0.55f), 0.8f);
    MixInto(stand, Creak(0.3f, [](float) { return 45.0f; }, [](float t) { return std::sin(cPi * t / 0.3f) * 0.4f; }, r, 0.7f), Frames(0.1f), 0.3f);
    add("out_stand", stand, 0.6f);
  }
  {
    Signal shuffle(Frames(1.0f));
    for (int k = 0; k < 2; ++k)
      MixInto(shuffle, NoiseBand(0.32f, 2800.0f, 0.9f, r, [](float t) { return std::sin(cPi * t / 0.32f) * (0.6f + 0.4f * std::sin(cTwoPi * 37.0f * t)); }),
              Frames(0.05f + 0.45f * k), k ? 0.8f : 1.0f);
    add("out_shuffle_1", shuffle, 0.55f);
  }
  add("out_breath_slot", Breath(r, 2.4f), 0.5f);
  add("out_slot_squeak_1", Squeak(r, 1150.0f, 1750.0f, 0.35f), 0.5f);
  add("out_slot_squeak_2", Squeak(r, 1600.0f, 1050.0f, 0.45f), 0.5f);
  add("out_slot_flap_1", Strike({{690, 0.05f, 1.0f}, {1780, 0.03f, 0.8f}, {3250, 0.015f, 0.5f}, {5200, 0.008f, 0.3f}}, 0.35f, 1.0f, 3000.0f, r), 0.8f);
  {
    Signal flap = Strike({{640, 0.06f, 1.0f}, {1690, 0.035f, 0.7f}, {3420, 0.015f, 0.5f}}, 0.45f, 1.0f, 2800.0f, r);
    MixInto(flap, Strike({{700, 0.03f, 0.5f}, {1800, 0.02f, 0.4f}}, 0.2f, 0.5f, 3000.0f, r), Frames(0.06f), 0.4f);  // a bounce
    add("out_slot_flap_2", flap, 0.8f);
  }
  {
    Signal hook = NoiseBand(0.18f, 5200.0f, 2.5f, r, [](float t) { return std::sin(cPi * t / 0.18f); });
    MixInto(hook, Strike({{1900, 0.01f, 0.6f}, {3900, 0.006f, 0.4f}}, 0.1f, 0.8f, 4500.0f, r), 0);
    add("crawl_hook", hook, 0.6f);
  }
  {
    Signal palm = Strike({{118, 0.05f, 1.0f}, {240, 0.03f, 0.4f}}, 0.25f, 0.6f, 700.0f, r);
    MixInto(palm, NoiseBand(0.06f, 900.0f, 0.8f, r, [](float t) { return 0.5f * std::exp(-t / 0.015f); }), 0);
    add("crawl_palm", palm, 0.7f);
  }
  add("talk_blip", [&] {
    // One syllable of a low, breathy voice: harmonics of 105 Hz shaped by two formants.
    Signal s(Frames(0.09f));
    Biquad f1, f2;
    f1.BandPass(520.0f, 3.0f);
    f2.BandPass(1480.0f, 4.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / cRate;
      float v = 0;
      for (int h = 1; h <= 24; ++h) v += std::sin(cTwoPi * 105.0f * h * t) / h;
      const float env = std::sin(cPi * t / 0.09f);
      s[i] = env * (f1.Run(v) * 2.0f + f2.Run(v) + 0.05f * r.Signed());
    }
    return s;
  }(), 0.6f);

  // Footsteps and landings.
  const char* surfaces[] = {"wood", "carpet", "tile"};
  for (int surface = 0; surface < 3; ++surface)
    for (int i = 1; i <= 6; ++i) add(("step_" + std::string(surfaces[surface]) + "_" + std::to_string(i)).c_str(), Footstep(r, surface, 1.0f), 0.6f);
  for (int surface = 0; surface < 3; ++surface)
    for (int i = 1; i <= 2; ++i) {
      Signal land = Footstep(r, surface, 2.0f);
      MixInto(land, Strike({{70, 0.08f, 1.0f}, {140, 0.05f, 0.5f}}, 0.3f, 0.2f, 500.0f, r), 0, 0.8f);
      add(("land_" + std::string(surfaces[surface]) + "_" + std::to_string(i)).c_str(), land, 0.8f);
    }

  // Indoor ambience.
  add("lamp_buzz", Hum(1.0f, 50.0f, {0.2f, 1.0f, 0.35f, 0.5f, 0.2f, 0.3f, 0.1f, 0.15f}, 0.3f, 3000.0f, r), 0.5f, true);
  add("room_tone", Bed(4.0f, 250.0f, 1.0f, r, 0.25f, 0.15f), 0.3f, true);
  {
    // This loop needs no cross-fade: the ticks start at 0 and 1 s and last 0.1 s each, so the end
    // of the buffer is silent and nothing crosses the seam.
    Signal tick(Frames(2.0f));
    MixInto(tick, Strike({{2600, 0.008f, 1.0f}, {4300, 0.005f, 0.6f}, {900, 0.02f, 0.3f}}, 0.1f, 0.6f, 5000.0f, r), 0);
    MixInto(tick, Strike({{2150, 0.009f, 1.0f}, {3600, 0.006f, 0.6f}, {780, 0.02f, 0.3f}}, 0.1f, 0.6f, 4200.0f, r), Frames(1.0f));
    add("clock_tick_loop", tick, 0.6f, true);
  }
  add("fridge_hum", Hum(2.0f, 50.0f, {1.0f, 0.6f, 0.25f, 0.15f, 0.05f}, 0.15f, 600.0f, r), 0.45f, true);

  // Outdoor ambience.
  add("out_night_bed", Bed(6.0f, 300.0f, 1.0f, r, 0.11f, 0.35f), 0.35f, true);
  {
    Signal day = Bed(6.0f, 800.0f, 1.0f, r, 0.17f, 0.25f);
    for (float at : {0.7f, 2.9f, 4.6f}) {  // a bird now and then
      Signal chirp(Frames(0.12f));
      for (size_t i = 0; i < chirp.size(); ++i) {
        const float t = static_cast<float>(i) / cRate;
        // The phase grows with the square of time, so the pitch climbs as 3800 + 12000t: from 3800
        // Hz to 5240 Hz at the end of the chirp.
        chirp[i] = std::sin(cPi * t / 0.12f) * std::sin(cTwoPi * (3800.0f * t + 6000.0f * t * t));
      }
      MixInto(day, chirp, Frames(at), 0.02f, true);
    }
    add("out_day_bed", day, 0.4f, true);
  }
  add("out_room_night", Bed(5.0f, 180.0f, 1.0f, r, 0.09f, 0.2f), 0.25f, true);
  add("out_room_day", Bed(5.0f, 350.0f, 1.0f, r, 0.13f, 0.2f), 0.3f, true);
  add("out_walkway_near", LoopOf(4.0f, 0.8f, [&](float len) {
        Signal s(Frames(len));
        Biquad bp;
        bp.BandPass(700.0f, 0.6f);
        for (size_t i = 0; i < s.size(); ++i) {
          const float t = static_cast<float>(i) / cRate;
          // The 0.5 Hz swell completes two whole cycles in the 4 s loop, so the cross-fade joins
          // passages of equal loudness.
          s[i] = (0.6f + 0.4f * std::sin(cTwoPi * 0.5f * t)) * bp.Run(r.Signed());
        }
        return s;
      }), 0.35f, true);
  add("out_light_hum", Hum(1.0f, 100.0f, {1.0f, 0.3f, 0.45f, 0.15f, 0.2f}, 0.2f, 4500.0f, r), 0.35f, true);
  for (int i = 1; i <= 3; ++i) {
    Signal dog(Frames(2.2f));
    const int barks = 1 + i;
    // The fourth bark starts at 1.31 s at the latest and ends by 1.53 s, which leaves at least
    // 0.67 s of the buffer for the echo added below.
    for (int b = 0; b < barks; ++b) MixInto(dog, Bark(r, 0.9f + 0.1f * i + 0.03f * r.Signed()), Frames(0.05f + b * r.Range(0.28f, 0.42f)));
    Distance(dog, 1600.0f, 0.6f);
    add(("out_dog_far_" + std::to_string(i)).c_str(), dog, 0.5f);
  }
  for (int i = 1; i <= 2; ++i) {
    // A car passing far off: tyre roar and an engine note that rise and fall.
    const float len = 5.0f + i;
    Signal car(Frames(len));
    OnePole lp;
    lp.Set(500.0f);
    float phase = 0;
    for (size_t k = 0; k < car.size(); ++k) {
      const float t = static_cast<float>(k) / cRate, u = t / len;
      const float env = std::pow(std::sin(cPi * u), 2.0f);
      // The engine note sinks from 1.05 to 0.95 of its base over the pass: for the first car, from
      // about 65 Hz to 59 Hz.
      phase += (i == 1 ? 62.0f : 48.0f) * (1.05f - 0.1f * u) / cRate;
      car[k] = env * (lp.Low(r.Signed()) * 1.5f + 0.25f * std::sin(cTwoPi * phase) + 0.1f * std::sin(cTwoPi * 2 * phase));
    }
    Distance(car, 700.0f, 0.3f);
    add(("out_car_far_" + std::to_string(i)).c_str(), car, 0.45f);
  }
  return out;
}

// ------------------------------------------------------------------------------ the music
float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

/// A plucked string (Karplus-Strong), `seconds` long.
Signal Pluck(float hz, float seconds, float damping, Random& r, float brightness = 0.5f) {
  Signal s(Frames(seconds));
  // The delay line holds whole samples, so the pitch is quantised, more coarsely for high notes:
  // 440 Hz gives 109 samples. At least 2 are needed for the average below to use two different
  // entries.
  const int period = std::max(2, static_cast<int>(cRate / hz));
  Signal line(period);
  OnePole lp;
  lp.Set(2000.0f + 6000.0f * brightness);
  for (float& v : line) v = lp.Low(r.Signed());
  int p = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float a = line[p], b = line[(p + 1) % period];
    // Averaging neighbours on every trip round the line removes high frequencies first, as a real
    // string does. Damping is the further loss per trip; it must stay below 1, and high notes fade
    // sooner because their line is shorter.
    line[p] = damping * 0.5f * (a + b);
    s[i] = a;
    p = (p + 1) % period;
  }
  return s;
}

/// A soft pad note: detuned sines and a few harmonics under a slow swell.
Signal Pad(float hz, float seconds, float attack, float release, float warmth) {
  Signal s(Frames(seconds));
  // Three slightly mistuned copies beat against each other. At 220 Hz they lie about 0.9 Hz below
  // and 1.1 Hz above the middle one.
  const float detune[] = {-0.004f, 0.0f, 0.005f};
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / cRate;
    const float env = std::min(t / attack, 1.0f) * std::min((seconds - t) / release, 1.0f);
    float v = 0;
    for (float d : detune) {
      const float f = hz * (1.0f + d);
      v += std::sin(cTwoPi * f * t) + warmth * 0.4f * std::sin(cTwoPi * 2 * f * t) + warmth * 0.15f * std::sin(cTwoPi * 3 * f * t);
    }
    s[i] = std::max(env, 0.0f) * v / 3.0f;
  }
  return s;
}

/// A plain room reverb over the mix, so the tracks sound played in a space.
void Room(Signal& s, float wet) {
  const int combs[] = {1687, 1601, 2053, 2251};
  const int allPasses[] = {347, 113};
  // This collects the reverb alone: four combs side by side, then two all-passes in series. The
  // dry signal stays untouched until the last line blends the two.
  Signal out(s.size(), 0.0f);
  for (int d : combs) {
    Signal buf(d, 0.0f);
    float damp = 0;
    int p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const float y = buf[p];
      // A low-pass inside the feedback path makes high frequencies die out sooner than low ones.
      // With 0.82 of it fed back, the tail always decays.
      damp += 0.3f * (y - damp);
      buf[p] = s[i] + 0.82f * damp;
      p = (p + 1) % d;
      out[i] += y * 0.25f;
    }
  }
  for (int d : allPasses) {
    Signal buf(d, 0.0f);
    int p = 0;
    for (float& v : out) {
      const float b = buf[p];
      const float x = v + 0.5f * b;
      buf[p] = x;
      // Subtracting half of the value just stored makes the stage an all-pass: it smears the
      // echoes in time without favouring any frequency.
      v = b - 0.5f * x;
      p = (p + 1) % d;
    }
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1.0f - wet) + out[i] * wet;
}

// MakeMusic fills these fields by position, so adding or moving one means changing every
// initialiser there. Chords and scale must not be empty.
struct TrackPlan {
  const char* name;
  float seconds;
  float bpm;
  int beatsPerBar;
  std::vector<std::vector<int>> chords;  // midi notes, one chord per bar, cycled
  // The melody moves by index, so the notes should be in ascending order for small steps to sound
  // like small steps.
  std::vector<int> scale;                // melody notes to wander over
  float melodyDensity;                   // chance of a note on each beat
  // A level of 0 leaves the layer out. The pad level is divided among the notes of the chord, so
  // larger chords are not louder.
  float padLevel, bassLevel, melodyLevel, arpeggioLevel;
  float warmth;
  uint32_t seed;
};

Signal MakeTrack(const TrackPlan& plan) {
  Random r(plan.seed);
  Signal mix(Frames(plan.seconds + 4.0f));
  const float beat = 60.0f / plan.bpm, bar = beat * plan.beatsPerBar;
  // Only whole bars are played. At 70 bpm in four a bar lasts 3.43 s, so 68 s holds 19 bars; the
  // time left over carries just the tails.
  const int bars = static_cast<int>(plan.seconds / bar);
  int melodyIndex = static_cast<int>(plan.scale.size() / 2);
  for (int b = 0; b < bars; ++b) {
    const std::vector<int>& chord = plan.chords[b % plan.chords.size()];
    const float at = b * bar;
    // Pads last 1.15 bars so that each one overlaps the start of the next and the harmony has no
    // gap.
    if (plan.padLevel > 0)
      for (int n : chord) MixInto(mix, Pad(NoteHz(n), bar * 1.15f, bar * 0.35f, bar * 0.4f, plan.warmth), Frames(at), plan.padLevel / chord.size());
    if (plan.bassLevel > 0) {
      MixInto(mix, Pluck(NoteHz(chord[0] - 12), bar, 0.997f, r, 0.2f), Frames(at), plan.bassLevel);
      if (plan.beatsPerBar == 3)  // the waltz's two light chords after the bass
        for (int k = 1; k < 3; ++k)
          for (size_t j = 1; j < chord.size(); ++j)
            MixInto(mix, Pluck(NoteHz(chord[j]), beat, 0.994f, r, 0.4f), Frames(at + k * beat), plan.bassLevel * 0.25f);
    }
    if (plan.arpeggioLevel > 0)
      for (int k = 0; k < plan.beatsPerBar * 2; ++k) {
        // Two notes per beat climb the chord, then repeat it an octave higher. With four notes,
        // steps 0 to 3 play the chord as written and steps 4 to 7 play it 12 semitones up.
        const int n = chord[k % chord.size()] + (k / static_cast<int>(chord.size()) % 2) * 12;
        MixInto(mix, Pluck(NoteHz(n), beat * 1.5f, 0.995f, r, 0.6f), Frames(at + k * beat * 0.5f), plan.arpeggioLevel);
      }
    if (plan.melodyLevel > 0 && b % 8 != 7)  // every eighth bar the melody rests
      for (int k = 0; k < plan.beatsPerBar; ++k) {
        if (r.Uniform() > plan.melodyDensity) continue;
        // The rounded step lies between -2 and 2; staying put and moving one either way have a
        // chance of about 1/4 each, a jump of two about 1/8 each way. Clamping keeps the index
        // inside the scale.
        melodyIndex = std::clamp(melodyIndex + static_cast<int>(std::lround(r.Signed() * 2.0f)), 0,
                                 static_cast<int>(plan.scale.size()) - 1);
        const float len = beat * (r.Uniform() < 0.3f ? 2.0f : 1.0f);
        MixInto(mix, Pluck(NoteHz(plan.scale[melodyIndex]), len * 1.6f, 0.996f, r, 0.7f), Frames(at + k * beat), plan.melodyLevel);
      }
  }
  Room(mix, 0.3f);
  // The 4 s of spare tail are cut only after the reverb has run, and before the fades, because the
  // fade-out counts back from the new end.
  mix.resize(Frames(plan.seconds));
  // A slow fade-in and a fade-out at the end of the track.
  const int in = Frames(1.5f), out = Frames(4.0f);
  for (int i = 0; i < in; ++i) mix[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / out;
  Normalize(mix, 0.8f);
  return mix;
}

Signal DroneTrack() {
  // Low beating drones that swell and part, with a far-off pluck now and then.
  const float seconds = 72.0f;
  Random r(0xD20E);
  Signal mix(Frames(seconds + 4.0f));
  const int roots[] = {38, 45, 41, 38, 36, 38};  // D, A, F, D, C, D
  // Six sections of 12 s fill the 72 s. The main pads last 14 s, so each section melts into the
  // next for 2 s.
  for (int k = 0; k < 6; ++k) {
    const float at = k * 12.0f;
    MixInto(mix, Pad(NoteHz(roots[k] - 12), 14.0f, 5.0f, 5.0f, 0.8f), Frames(at), 0.5f);
    // A copy 0.3% sharp: for the first root this is about 36.8 Hz against 36.7 Hz, a slow beat of
    // roughly nine seconds.
    MixInto(mix, Pad(NoteHz(roots[k] - 12) * 1.003f, 14.0f, 6.0f, 5.0f, 0.2f), Frames(at), 0.4f);
    MixInto(mix, Pad(NoteHz(roots[k] + 7 - 12), 14.0f, 7.0f, 5.0f, 0.3f), Frames(at + 1.0f), 0.22f);
    MixInto(mix, Pad(NoteHz(roots[k] + 3), 9.0f, 4.0f, 4.0f, 0.1f), Frames(at + 4.0f), 0.08f);
    // The two plucks fall between 3 and 4 s and between 8 and 9 s into the section, 12 and 15
    // semitones above the root.
    for (int p = 0; p < 2; ++p)
      MixInto(mix, Pluck(NoteHz(roots[k] + (p ? 15 : 12)), 4.0f, 0.998f, r, 0.3f), Frames(at + 3.0f + 5.0f * p + r.Range(0, 1)), 0.18f);
  }
  Room(mix, 0.45f);
  mix.resize(Frames(seconds));
  const int in = Frames(3.0f), out = Frames(5.0f);
  for (int i = 0; i < in; ++i) mix[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / out;
  Normalize(mix, 0.8f);
  return mix;
}

std::vector<Sound> MakeMusic() {
  std::vector<Sound> out;
  out.push_back({"dread_drone_room", DroneTrack()});
  // hall_light: warm seventh chords under a slow arpeggio, F major.
  out.push_back({"hall_light", MakeTrack({"hall_light", 68.0f, 70.0f, 4,
                                          {{53, 57, 60, 64}, {50, 53, 57, 60}, {46, 50, 53, 57}, {48, 52, 55, 58}},
                                          {65, 67, 69, 72, 74, 76, 77}, 0.35f, 0.6f, 0.35f, 0.25f, 0.12f, 0.6f, 0x4A11})});
  // sugar: an old waltz in G, bass and two light chords in every bar, a wandering tune.
  out.push_back({"sugar", MakeTrack({"sugar", 66.0f, 96.0f, 3,
                                     {{55, 59, 62}, {52, 55, 59}, {48, 52, 55}, {50, 54, 57}},
                                     {67, 69, 71, 72, 74, 76, 78, 79}, 0.7f, 0.0f, 0.7f, 0.4f, 0.0f, 0.3f, 0x5C6A})});
  // ruth: a sparse, sad tune in A minor over held chords.
  out.push_back({"ruth", MakeTrack({"ruth", 70.0f, 62.0f, 4,
                                    {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}},
                                    {57, 59, 60, 62, 64, 65, 67, 69}, 0.45f, 0.5f, 0.4f, 0.45f, 0.0f, 0.4f, 0x2017})});
  // garden: brighter, moving arpeggios in C with a lifted fourth.
  out.push_back({"garden", MakeTrack({"garden", 64.0f, 100.0f, 4,
                                      {{48, 52, 55, 59}, {50, 54, 57, 60}, {45, 48, 52, 55}, {53, 57, 60, 64}},
                                      {72, 74, 76, 78, 79, 81, 83, 84}, 0.4f, 0.3f, 0.45f, 0.3f, 0.2f, 0.3f, 0x6A4D})});
  return out;
}

// ------------------------------------------------------------------------------ files
std::vector<uint8_t> WavImage(const Signal& s) {
  std::vector<uint8_t> w(44 + s.size() * 2);
  // Bytes are written lowest first by shifting, so the header is little-endian, as WAV requires,
  // on any host.
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
  auto put16 = [&](size_t at, uint16_t v) { w[at] = static_cast<uint8_t>(v); w[at + 1] = static_cast<uint8_t>(v >> 8); };
  std::memcpy(&w[0], "RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header: 44 + 2n - 8 = 36 + 2n.
  put32(4, static_cast<uint32_t>(36 + s.size() * 2));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, cRate);
  put32(28, cRate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, static_cast<uint32_t>(s.size() * 2));
  for (size_t i = 0; i < s.size(); ++i) {
    // Clamping comes before scaling so that a value past full scale cannot wrap round to the
    // opposite sign. Both signs use 32767, so -1 becomes -32767 and 0.5 becomes 16384.
    const int v = static_cast<int>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    put16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return w;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, because fclose is evaluated first. Its result
  // counts as well, since buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  // Both folders must already exist, as nothing here creates them. The exit code is 2 for wrong
  // usage and 1 when a file cannot be written.
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_sounds <assets folder> <music folder>\n");
    return 2;
  }
  const std::string assets = argv[1], music = argv[2];
  const std::vector<Sound> sounds = MakeSounds();
  std::vector<uint8_t> bank;
  // The bank is an eight-byte tag and a sound count, then one record per sound, in the order
  // MakeSounds added them.
  for (char c : std::string("QUILLME1")) bank.push_back(static_cast<uint8_t>(c));
  PutU32(bank, static_cast<uint32_t>(sounds.size()));
  for (const Sound& s : sounds) {
    const std::vector<uint8_t> wav = WavImage(s.samples);
    // A record is name length, WAV size, name and WAV, without terminator or padding, so a reader
    // must rely on the two lengths. For "knuckle", 36000 samples make a 72044-byte WAV and a
    // record of 8 + 7 + 72044 = 72059 bytes.
    PutU32(bank, static_cast<uint32_t>(s.name.size()));
    PutU32(bank, static_cast<uint32_t>(wav.size()));
    bank.insert(bank.end(), s.name.begin(), s.name.end());
    bank.insert(bank.end(), wav.begin(), wav.end());
  }
  if (!WriteAll(assets + "/room.bank", bank)) {
    std::fprintf(stderr, "gen_sounds: cannot write %s/room.bank\n", assets.c_str());
    return 1;
  }
  for (const Sound& t : MakeMusic()) {
    // A failure stops at once, and the bank and any tracks written before it stay on disk.
    if (!WriteAll(music + "/" + t.name + ".wav", WavImage(t.samples))) {
      std::fprintf(stderr, "gen_sounds: cannot write %s/%s.wav\n", music.c_str(), t.name.c_str());
      return 1;
    }
  }
  // The number of tracks is plain text here, so it has to be changed by hand along with MakeMusic.
  std::printf("gen_sounds: %zu sounds in %s/room.bank, 5 tracks in %s\n", sounds.size(), assets.c_str(), music.c_str());
  return 0;
}
