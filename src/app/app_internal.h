// Shell-internal entry points shared by the files of src/app only.
#pragma once

#include <cstdint>

/// One frame of the frame director. False ends the main loop.
bool RunFrame();
/// Runs RunFrame unless a frame is already running (the redraw hook can fire inside one).
bool RunFrameOnce();
/// Brings up the GPU device; its callback runs the device-ready initialisation, which sets
/// DeviceReady() last. Returns when the device is ready or the attempt gave up.
void StartGpu();
/// Shutdown in order: GPU device, audio, physics.
void ShutdownAll();
/// The device-ready initialisation, run by the GPU start-up once the device exists.
void OnDeviceReady();
/// The frame clock the device-ready initialisation starts: ticks per second and the counter at the
/// start of the last frame.
int64_t FrameCounterFrequency();
int64_t& FrameStartCounter();
