// House sounds: what the frame director reports (a door moved, a prop hit something, the player
// walked or landed, the telephone sequence moved on, the visitor struck the door) turned into a
// sound, its variant, volume, pitch and place; the listener; the indoor and outdoor ambience.
// Names the filter refuses stay silent, but their bookkeeping and random draws still run, so
// the draws after them stay where they would be.
#include <algorithm>
#include <cmath>

#include "audio/audio_internal.h"

namespace {

constexpr float cTwoPi = 6.28318530718f;

// The returned word is set into step_ and land_ names, so it has to match the spelling used in the
// sound bank.
const char* SurfaceWord(int32_t surface) {
  switch (surface) {
    case 1: return "carpet";
    case 2: return "tile";
    default: return "wood";
  }
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct PhoneMark {
  float time;
  const char* name;
  Vec3 position;
  float volume;
  float pitch;
};
// Kept in time order: a call that crosses several marks starts them in table order.
constexpr PhoneMark cPhoneMarks[] = {
    {8.43f, "receiver_lift", {25.65f, 1.15f, 13.74f}, 0.78f, 1.0f},
    {10.0f, "door_dial", {25.65f, 1.15f, 13.74f}, 0.86f, 1.0f},
    {23.84f, "step_tile_5", {25.64f, 0.08f, 13.56f}, 0.58f, 0.88f},
    {24.48f, "step_tile_2", {25.64f, 0.08f, 13.12f}, 0.56f, 0.95f},
    {25.51f, "home_unlock", {25.6f, 1.15f, 13.31f}, 0.82f, 1.0f},
};

struct AmbienceLoop {
  const char* name;
  bool positional;
  Vec3 position;
  float volume, minDistance, rolloff, fadeIn;
};
constexpr AmbienceLoop cIndoorLoops[] = {
    {"lamp_buzz", true, {5.8f, 2.6f, 4.35f}, 0.12f, 0.5f, 1.6f, 0.4f},
    {"lamp_buzz", true, {19.575f, 2.6f, 4.35f}, 0.16f, 0.5f, 1.6f, 0.4f},
    {"room_tone", false, {}, 0.07f, 1.0f, 1.0f, 1.5f},
    {"clock_tick_loop", true, {2.5f, 2.05f, 8.3f}, 0.25f, 0.5f, 1.5f, 0.2f},
    {"fridge_hum", true, {11.5f, 0.9f, 5.1f}, 0.14f, 0.6f, 1.6f, 1.0f},
};

}  // namespace

// World z is negated for the library here and again when a creak loop is moved. Flipping only one
// of them would mirror sounds front to back. The stored listener keeps plain world coordinates.
void SetListener(const Vec3* position, const Vec3* forward) {
  AudioModule* a = Audio();
  if (!a || !position || !forward) return;
  a->listener = *position;
  ma_engine_listener_set_position(&a->engine, 0, position->x, position->y, -position->z);
  ma_engine_listener_set_direction(&a->engine, 0, forward->x, forward->y, -forward->z);
}

// Starting from the closed angle with zero speed keeps the first update quiet even for a door that
// is already open: the limit sound also needs a previous speed above 0.6.
void SetupDoorSound(int32_t index, float hingeX, float hingeZ, float closedAngle,
                    float openLimitAngle, bool frontDoor) {
  AudioModule* a = Audio();
  if (!a || index < 0 || index >= cDoorSoundCount) return;
  DoorSound& d = a->doors[index];
  d.active = true;
  d.hingeX = hingeX;
  d.hingeZ = hingeZ;
  d.closedAngle = closedAngle;
  d.openLimitAngle = openLimitAngle;
  d.frontDoor = frontDoor;
  d.creak = cNoLoop;
  d.previousAngle = closedAngle;
  d.previousSpeed = 0.0f;
  d.creakPhase = AudioRandom() * 6.28f;
}

void UpdateDoorSound(int32_t index, float angle, float speed) {
  AudioModule* a = Audio();
  if (!a || index < 0 || index >= cDoorSoundCount || !a->doors[index].active) return;
  DoorSound& d = a->doors[index];
  // The sound sits half a metre from the hinge along the leaf, so it travels with the door. At
  // angle 0 that is hingeX - 0.5, at a quarter turn hingeZ + 0.5.
  const Vec3 at{d.hingeX - 0.5f * std::cos(angle), 1.2f, d.hingeZ + 0.5f * std::sin(angle)};
  const float w = std::fabs(speed);
  // Silent up to 0.12 rad/s and at full drive from 1.52, while the sine makes the creak swell and
  // fade with the angle. An inner door at 0.82 rad/s with the sine at 0 gives 0.5 * 0.55 * 0.7,
  // about 0.19.
  const float level = Clamp01((w - 0.12f) / 1.4f) *
                      (0.55f + 0.45f * std::sin(7.0f * angle + d.creakPhase)) *
                      (d.frontDoor ? 0.9f : 0.7f);

  // The loop starts at volume 0 and is raised by the short fade below, which avoids an abrupt
  // onset.
  if (level > 0.01f && d.creak == cNoLoop)
    d.creak = StartLoopSlot("door_creak_loop", true, at, 0.0f, 0.8f, 1.2f, 0.0f);
  if (LoopSlot* s = LoopSlotOf(d.creak)) {
    ma_sound_set_position(&s->sound, at.x, at.y, -at.z);
    ma_sound_set_pitch(&s->sound, (0.88f + 0.12f * std::min(w, 2.0f)) * (d.frontDoor ? 0.78f : 0.95f));
    SetLoopVolume(d.creak, level, 0.06f);
  }
  // The loop starts only above 0.12 rad/s but is given up below 0.05. In between it runs on at
  // zero volume, so a door hovering near the threshold does not restart it again and again.
  if (w < 0.05f && level <= 0.01f) {
    StopLoop(d.creak, 0.12f);
    d.creak = cNoLoop;
  }

  // Loudness at a stop comes from the speed of the previous call, before the door arrived, because
  // the current speed may already be reduced by the contact.
  const float before = std::fabs(d.previousSpeed);
  const float off = std::fabs(angle - d.closedAngle);
  const float previousOff = std::fabs(d.previousAngle - d.closedAngle);
  // Fires only on the call that enters the last 0.009 rad before closed, so a door resting shut
  // stays quiet. The latch volume runs from 0.35 to 0.85.
  if (off < 0.009f && previousOff >= 0.009f) {
    const float u = AudioRandom();
    PlaySoundAt("door_latch", at, 0.35f + 0.5f * std::min(before / 1.5f, 1.0f), 0.95f + 0.1f * u, 0.8f);
    if (before > 1.2f)
      PlaySoundAt("door_shut", at, Clamp01((before - 1.0f) * 0.5f), d.frontDoor ? 0.85f : 1.0f, 1.0f);
  }
  // The absolute difference serves doors that open in either direction. The 0.001 rad of slack
  // lets a door that halts a hair short of its limit still count as having reached it.
  const float limit = std::fabs(d.openLimitAngle - d.closedAngle) - 0.001f;
  if (off >= limit && previousOff < limit && before > 0.6f)
    PlaySoundAt("impact_wood", at, std::min(before / 2.5f, 1.0f) * 0.25f, 0.7f, 0.8f);
  d.previousAngle = angle;
  d.previousSpeed = speed;
}

void PlayDoorStrike(int32_t variant, float strength, bool reduced, bool alternate) {
  const char* name = variant == 2 ? "door_strike_2" : (variant == 1 ? "door_strike_1" : "door_strike_0");
  PlaySound(name, (reduced ? 0.38f : 0.91f) * std::min(strength, 1.1f), alternate ? 0.98f : 1.02f);
}

// The start of the interval is excluded and its end included, so calls that pass on the last time
// as previousTime fire each mark once. A step from 23.8 to 24.5 plays both footsteps.
void UpdatePhoneSequenceSounds(float previousTime, float time) {
  if (!Audio()) return;
  for (const PhoneMark& m : cPhoneMarks)
    if (previousTime < m.time && m.time <= time)
      PlaySoundAt(m.name, m.position, m.volume, m.pitch, 3.0f);
}

void PlayDoorLocked(const Vec3* position, bool settle, bool quiet) {
  if (!Audio() || !position) return;
  PlaySoundAt("door_locked", *position, quiet ? 0.09f : 0.24f, 0.87f, 2.5f);
  if (settle) PlaySoundAt("door_settle", *position, quiet ? 0.18f : 0.52f, 1.0f, 1.65f);
}

void PlayFootstep(float distance, bool fast, int32_t surface) {
  AudioModule* a = Audio();
  if (!a) return;
  FootstepMemory& m = a->steps;
  // The last variant only matters within one surface, so a change clears it. The distance walked
  // is kept, and the stride continues across the boundary.
  if (surface != m.surface) {
    m.surface = surface;
    m.variant = -1;
  }
  m.distance += distance;
  const float stride = fast ? 0.95f : 0.7f;
  if (m.distance < stride) return;
  const float u1 = AudioRandom();
  m.distance -= stride;
  // A small remainder carries over: 0.75 m at a walk leaves 0.05 m. More than a whole stride left
  // over is discarded, so one long movement cannot cause a burst of steps on the following calls.
  if (m.distance > stride) m.distance = 0.0f;
  // Picks 0 to 5 and moves on by one if that would repeat the last step. With u1 at 0.5 the pick
  // is 3, or 4 after another 3, which plays the sound numbered 5.
  int32_t variant = static_cast<int32_t>(u1 * 6.0f) % 6;
  if (variant == m.variant) variant = (variant + 1) % 6;
  m.variant = variant;
  char name[32];
  FormatSoundName(name, "step_%s_%d", SurfaceWord(surface), variant + 1);
  // Each draw has its own statement because C++ leaves the order of operands within an expression
  // open, and the random sequence must stay fixed.
  const float u2 = AudioRandom();
  const float u3 = AudioRandom();
  const float pitch = 0.95f + 0.1f * u2;
  const float volume = (fast ? 0.5f : 0.32f) * (surface == 2 ? 0.9f : 1.0f) * (0.85f + 0.15f * u3);
  PlaySound(name, volume, pitch);
}

void PlayLandingOn(float speed, int32_t surface) {
  AudioModule* a = Audio();
  if (!a || speed < 0.6f) return;
  const float u1 = AudioRandom();
  // The next footstep comes a full stride after the landing. A landing slower than 0.6 m/s has
  // returned by now and changes neither surface nor distance.
  a->steps.surface = surface;
  a->steps.distance = 0.0f;
  char name[32];
  FormatSoundName(name, "land_%s_%d", SurfaceWord(surface), u1 < 0.5f ? 1 : 2);
  const float u2 = AudioRandom();
  // Volume runs from 0.32 at the slowest audible landing to full at 4 m/s. Pitch drops by up to 4
  // % between 2 and 5 m/s.
  const float volume = Clamp01(speed / 5.0f + 0.2f);
  const float pitch = (1.0f - 0.04f * Clamp01((speed - 2.0f) / 3.0f)) * (0.97f + 0.06f * u2);
  PlaySound(name, volume, pitch);
}

void PlayLanding(float speed) {
  if (AudioModule* a = Audio()) PlayLandingOn(speed, a->steps.surface);
}

void PlayImpact(int32_t body, const Vec3* point, float mass, float speed) {
  AudioModule* a = Audio();
  if (!a || !point || speed < 0.35f) return;
  auto it = a->impactTimes.find(body);
  // Hits inside the cooldown return before the time is stored, so constant rattling cannot extend
  // the silence.
  if (it != a->impactTimes.end() && a->clock - it->second < 0.09f) return;
  a->impactTimes[body] = a->clock;
  const char* name = "impact_heavy";
  if (mass < 1.5f) {
    name = AudioRandom() < 0.5f ? "impact_light_1" : "impact_light_2";
  } else if (mass < 8.0f) {
    name = AudioRandom() < 0.5f ? "impact_wood" : "impact_box";
  }
  const float u = AudioRandom();
  // Mass alone gives full volume from 4.8 kg, speed from 3.05 m/s. A 2 kg prop at 1.7 m/s gets
  // 0.72 * 0.5 = 0.36.
  const float volume = Clamp01(mass / 10.0f + 0.52f) * Clamp01((speed - 0.35f) / 2.7f);
  const float pitch = std::clamp(1.2f - 0.02f * mass, 0.75f, 1.3f) * (0.94f + 0.12f * u);
  PlaySoundAt(name, *point, volume, pitch, 0.7f);
}

void StartHouseAmbience() {
  AudioModule* a = Audio();
  if (!a) return;
  for (LoopSlot& s : a->loops) {
    if (!s.inUse) continue;
    s.stopping = true;
    s.target = 0.0f;
    // Dividing by the current volume makes every loop take the same 0.05 s to fade, loud or soft:
    // 0.25 falls at 5 per second.
    s.fadeRate = s.volume / 0.05f;
  }
  // With the handle forgotten, a moving door starts a fresh creak instead of steering one that is
  // fading out.
  for (DoorSound& d : a->doors) d.creak = cNoLoop;
  // Sounds held under the menus belong to the game that was left.
  a->delayed.clear();
  for (const AmbienceLoop& l : cIndoorLoops)
    StartLoopSlot(l.name, l.positional, l.position, l.volume, l.minDistance, l.rolloff, l.fadeIn);
}

void UpdateOutdoorAmbience(float dt, float hour, bool near, Vec3 listener) {
  AudioModule* a = Audio();
  if (!a) return;
  OutdoorAmbience& o = a->outdoor;
  // Request the beds only while they are not running, so loops that did start are never
  // orphaned by a second request.
  if (!LoopSlotOf(o.nightBed)) {
    // The night bed stands for all six loops. If it is gone while others still run, they are
    // stopped first, since overwriting their handles would leave them playing out of reach.
    for (LoopHandle h : {o.nightBed, o.dayBed, o.roomNight, o.roomDay, o.walkway, o.lightHum})
      StopLoop(h, 0.0f);
    o.nightBed = StartLoop("out_night_bed", 0.0f, 2.0f);
    o.dayBed = StartLoop("out_day_bed", 0.0f, 2.0f);
    o.roomNight = StartLoop("out_room_night", 0.0f, 2.0f);
    o.roomDay = StartLoop("out_room_day", 0.0f, 2.0f);
    o.walkway = StartLoopAt("out_walkway_near", {23.35f, 1.0f, 11.2375f}, 0.0f, 1.5f, 1.0f, 2.0f);
    o.lightHum = StartLoopAt("out_light_hum", {24.6f, 2.6f, 12.4375f}, 0.0f, 0.8f, 1.5f, 2.0f);
  }
  o.bedTimer -= dt;
  o.dogTimer -= dt;
  o.carTimer -= dt;

  // fmod keeps the sign of its input, so -1 has to be lifted to 23.
  float h = std::fmod(hour, 24.0f);
  if (h < 0.0f) h += 24.0f;
  auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
  // Day rises from 5:30 to 7:30 and falls from 18:30 to 20:30. At 6:00 rise is 0.25, which smooths
  // to about 0.16 day and 0.84 night.
  const float rise = Clamp01((h - 5.5f) * 0.5f), fall = Clamp01((h - 18.5f) * 0.5f);
  const float day = smooth(rise) * (1.0f - smooth(fall));
  const float night = 1.0f - day;
  const bool beyond = listener.x > 23.2f;

  if (o.bedTimer <= 0.0f) {
    // Targets are renewed four times a second with one-second fades, so a change of place or hour
    // glides in.
    o.bedTimer = 0.25f;
    const float g = beyond ? 0.9f : (near ? 0.3f : 0.16f);
    const float r = beyond ? 0.0f : 0.8f;
    SetLoopVolume(o.nightBed, g * night, 1.0f);
    SetLoopVolume(o.dayBed, g * day, 1.0f);
    SetLoopVolume(o.roomNight, r * night, 1.0f);
    SetLoopVolume(o.roomDay, r * day, 1.0f);
    SetLoopVolume(o.walkway, (near || beyond) ? 0.7f : 0.35f, 1.0f);
    SetLoopVolume(o.lightHum, 0.15f + 0.45f * night, 1.0f);
  }
  if (o.dogTimer <= 0.0f) {
    // The timer is redrawn by day too, so dusk does not release a bark that has been waiting.
    // These draws use the outdoor generator and leave the AudioRandom sequence alone.
    o.dogTimer = 40.0f + 70.0f * DrawUniform(o.random);
    if (night > 0.5f) {
      int32_t variant = o.lastDog;
      // Redraws until the variant, 1 to 3, differs from the last one heard.
      while (variant == o.lastDog)
        variant = static_cast<int32_t>(DrawUniform(o.random) * 3.0f) % 3 + 1;
      o.lastDog = variant;
      char name[24];
      std::snprintf(name, sizeof name, "out_dog_far_%d", variant);
      const float angle = DrawUniform(o.random) * cTwoPi;
      const float pitch = 0.92f + 0.16f * DrawUniform(o.random);
      const float volume = 0.6f + 0.3f * DrawUniform(o.random);
      PlaySoundAt(name, {38.2f + 25.0f * std::cos(angle), 2.0f, 11.2375f + 25.0f * std::sin(angle)},
                  volume, pitch, 6.0f);
    }
  }
  if (o.carTimer <= 0.0f) {
    const float u = DrawUniform(o.random);
    // One draw sets the wait under either range: 18 to 48 s by day, 45 to 75 s otherwise.
    o.carTimer = day > 0.5f ? 18.0f + 30.0f * u : 45.0f + 30.0f * u;
    const float pitch = 0.9f + 0.2f * DrawUniform(o.random);
    const float factor = 0.6f + 0.4f * DrawUniform(o.random);
    const char* name = DrawUniform(o.random) < 0.5f ? "out_car_far_1" : "out_car_far_2";
    // Cars have no position, so the listener's side of x = 23.2 sets their loudness instead of
    // distance.
    PlaySound(name, (beyond ? 0.5f : 0.2f) * factor, pitch);
  }
}
