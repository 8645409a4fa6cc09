// Shell-internal entry points shared by the files of src/app only.
#pragma once

/// One frame of the frame director. False ends the main loop.
bool RunFrame();
/// Runs RunFrame unless a frame is already running (the redraw hook can fire inside one).
bool RunFrameOnce();
/// Brings up the GPU device; its callback runs the device-ready initialisation, which sets
/// DeviceReady() last. Returns when the device is ready or the attempt gave up.
void StartGpu();
/// Shutdown in order: GPU device, audio, physics.
void ShutdownAll();
