// gamerun's recording of the sound and creature calls: the linker sends every call the game makes
// to these wrappers (--wrap with the functions' linkage names), which write one trace line with
// the arguments and pass the call on to the real subsystem. Calls made every frame with the same
// arguments (engaged, posture) are written only when they change.
#include <cstdarg>
#include <cstdio>

#include "audio/audio.h"
#include "creature/creature.h"

// Each wrapper formats its arguments into one text line, which goes to stdout and then to
// NoteTraceLine, and afterwards calls the `__real_` function with the same arguments. The linker's
// --wrap option ties the two names together: a call to the original symbol lands in the `__wrap_`
// function, and the `__real_` name leads back to the original. Nothing is changed or held back on
// the way, so the game behaves as it does without the trace. The only state kept between calls is
// the last engaged and posture flags, which decide whether those two calls are written.
void NoteTraceLine(const char* line);  // gamerun.cpp: what "until trace" waits for

namespace {
// The declaration stands apart from the body because GCC does not accept the attribute on a
// definition written this way. It makes the compiler check the arguments from the second on
// against the format string.
void Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* fmt, ...) {
  // A longer line is cut at 511 characters and still terminated, so stdout and NoteTraceLine get
  // the same text.
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  // The pointer is to this function's own stack buffer and the text has no newline; it is valid
  // only during the call.
  NoteTraceLine(line);
}
// -1 equals neither 0 nor 1, so the first engaged and the first posture call are written whichever
// flags they bring.
int gEngaged = -1, gPostureLean = -1, gPostureReduced = -1;
}  // namespace

extern "C" {
void __real__Z9PlaySoundPKcff(const char*, float, float);
// The name is the mangled form of PlaySound(const char*, float, float), and extern "C" keeps it
// from being mangled a second time. Changing a parameter type of the real function changes its
// symbol, so both names here and the --wrap option must change with it.
void __wrap__Z9PlaySoundPKcff(const char* n, float v, float p) {
  Line("SOUND PlaySound %s %.3f %.3f", n, v, p);
  __real__Z9PlaySoundPKcff(n, v, p);
}
void __real__Z11PlaySoundAtPKc4Vec3fff(const char*, Vec3, float, float, float);
void __wrap__Z11PlaySoundAtPKc4Vec3fff(const char* n, Vec3 at, float v, float p, float md) {
  Line("SOUND PlaySoundAt %s %.3f %.3f %.3f %.3f %.3f %.1f", n, at.x, at.y, at.z, v, p, md);
  __real__Z11PlaySoundAtPKc4Vec3fff(n, at, v, p, md);
}
void __real__Z17QueueDelayedSoundPKcfff(const char*, float, float, float);
void __wrap__Z17QueueDelayedSoundPKcfff(const char* n, float delay, float v, float p) {
  Line("SOUND QueueDelayedSound %s %.3f %.3f %.3f", n, delay, v, p);
  __real__Z17QueueDelayedSoundPKcfff(n, delay, v, p);
}
LoopHandle __real__Z11StartLoopAtPKc4Vec3ffff(const char*, Vec3, float, float, float, float);
// The return type is not part of the mangled name, so the linker cannot notice a mismatch here; it
// must be kept equal to the real declaration by hand.
LoopHandle __wrap__Z11StartLoopAtPKc4Vec3ffff(const char* n, Vec3 at, float v, float md, float r, float f) {
  Line("SOUND StartLoopAt %s %.3f %.3f %.3f %.3f %.1f %.1f %.2f", n, at.x, at.y, at.z, v, md, r, f);
  return __real__Z11StartLoopAtPKc4Vec3ffff(n, at, v, md, r, f);
}
void __real__Z8StopLoopif(LoopHandle, float);
// The handle is passed on but not written. The `i` in the symbol means that LoopHandle has to be
// an alias of int.
void __wrap__Z8StopLoopif(LoopHandle h, float s) {
  Line("SOUND StopLoop %.2f", s);
  __real__Z8StopLoopif(h, s);
}
void __real__Z18StartHouseAmbiencev();
void __wrap__Z18StartHouseAmbiencev() {
  Line("SOUND StartHouseAmbience");
  __real__Z18StartHouseAmbiencev();
}
void __real__Z14PlayDoorStrikeifbb(int32_t, float, bool, bool);
void __wrap__Z14PlayDoorStrikeifbb(int32_t k, float s, bool reduced, bool alternate) {
  Line("SOUND PlayDoorStrike %d %.3f %d %d", k, s, reduced ? 1 : 0, alternate ? 1 : 0);
  __real__Z14PlayDoorStrikeifbb(k, s, reduced, alternate);
}
void __real__Z14PlayDoorLockedPK4Vec3bb(const Vec3*, bool, bool);
void __wrap__Z14PlayDoorLockedPK4Vec3bb(const Vec3* at, bool settle, bool quiet) {
  // The position is read for the trace before the real call, so `at` must not be null.
  Line("SOUND PlayDoorLocked %.3f %.3f %.3f %d %d", at->x, at->y, at->z, settle ? 1 : 0, quiet ? 1 : 0);
  __real__Z14PlayDoorLockedPK4Vec3bb(at, settle, quiet);
}
void __real__Z10PlayImpactiPK4Vec3ff(int32_t, const Vec3*, float, float);
void __wrap__Z10PlayImpactiPK4Vec3ff(int32_t body, const Vec3* at, float mass, float speed) {
  Line("SOUND PlayImpact %d %.3f %.3f %.3f %.3f %.3f", body, at->x, at->y, at->z, mass, speed);
  __real__Z10PlayImpactiPK4Vec3ff(body, at, mass, speed);
}
void __real__Z25UpdatePhoneSequenceSoundsff(float, float);
void __wrap__Z25UpdatePhoneSequenceSoundsff(float a, float b) {
  // Called every frame of the true ending; its own marks are what it plays.
  __real__Z25UpdatePhoneSequenceSoundsff(a, b);
}
void __real__Z11PlayLandingf(float);
void __wrap__Z11PlayLandingf(float s) {
  Line("SOUND PlayLanding %.3f", s);
  __real__Z11PlayLandingf(s);
}

void __real__Z13PlaceCreature4Vec3S_S_PFbffEff(Vec3, Vec3, Vec3, WalkableFn, float, float);
// In the symbol, `S_` repeats Vec3 and `PFbffE` is a pointer to a bool function of two floats,
// which WalkableFn has to match. That pointer is passed on but left out of the line. Directions
// have one decimal, so a component of 0.04 reads as 0.0.
void __wrap__Z13PlaceCreature4Vec3S_S_PFbffEff(Vec3 p, Vec3 up, Vec3 f, WalkableFn w, float gw, float gd) {
  Line("CREATURE PlaceCreature %.4f %.4f %.4f up %.1f %.1f %.1f fwd %.1f %.1f %.1f grid %.2f %.2f", p.x, p.y,
       p.z, up.x, up.y, up.z, f.x, f.y, f.z, gw, gd);
  __real__Z13PlaceCreature4Vec3S_S_PFbffEff(p, up, f, w, gw, gd);
}
void __real__Z17StartCreatureLean4Vec3S_(Vec3, Vec3);
void __wrap__Z17StartCreatureLean4Vec3S_(Vec3 p, Vec3 d) {
  Line("CREATURE StartCreatureLean %.4f %.4f %.4f dir %.1f %.1f %.1f", p.x, p.y, p.z, d.x, d.y, d.z);
  __real__Z17StartCreatureLean4Vec3S_(p, d);
}
void __real__Z18DeactivateCreaturev();
void __wrap__Z18DeactivateCreaturev() {
  Line("CREATURE DeactivateCreature");
  __real__Z18DeactivateCreaturev();
}
void __real__Z18StartCreatureLungev();
void __wrap__Z18StartCreatureLungev() {
  Line("CREATURE StartCreatureLunge");
  __real__Z18StartCreatureLungev();
}
void __real__Z19SetCreatureApproachf(float);
void __wrap__Z19SetCreatureApproachf(float s) {
  Line("CREATURE SetCreatureApproach %.3f", s);
  __real__Z19SetCreatureApproachf(s);
}
void __real__Z17SetCreatureMotionff(float, float);
void __wrap__Z17SetCreatureMotionff(float speed, float reach) {
  Line("CREATURE SetCreatureMotion %.3f %.3f", speed, reach);
  __real__Z17SetCreatureMotionff(speed, reach);
}
void __real__Z17SetCreatureActioni(int32_t);
void __wrap__Z17SetCreatureActioni(int32_t a) {
  Line("CREATURE SetCreatureAction %d", a);
  __real__Z17SetCreatureActioni(a);
}
void __real__Z18SetCreatureEngagedb(bool);
void __wrap__Z18SetCreatureEngagedb(bool e) {
  // Only the trace line depends on a change; the real function is called every time.
  if (gEngaged != (e ? 1 : 0)) Line("CREATURE SetCreatureEngaged %d", e ? 1 : 0);
  gEngaged = e ? 1 : 0;
  __real__Z18SetCreatureEngagedb(e);
}
void __real__Z18SetCreaturePosturebb(bool, bool);
void __wrap__Z18SetCreaturePosturebb(bool lean, bool reduced) {
  // A change of either flag writes both, so each posture line gives the full state.
  if (gPostureLean != (lean ? 1 : 0) || gPostureReduced != (reduced ? 1 : 0))
    Line("CREATURE SetCreaturePosture %d %d", lean ? 1 : 0, reduced ? 1 : 0);
  gPostureLean = lean ? 1 : 0;
  gPostureReduced = reduced ? 1 : 0;
  __real__Z18SetCreaturePosturebb(lean, reduced);
}
void __real__Z20StartCreatureImpulsef(float);
void __wrap__Z20StartCreatureImpulsef(float s) {
  Line("CREATURE StartCreatureImpulse %.3f", s);
  __real__Z20StartCreatureImpulsef(s);
}
}
