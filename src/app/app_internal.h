// Shell-internal entry points shared by the files of src/app only.
#pragma once

#include <cstdint>
#include <vector>

/// Runs RunFrame unless a frame is already running (the redraw hook can fire inside one).
bool RunFrameOnce();
/// The frame clock the device-ready initialisation starts: ticks per second and the counter at the
/// start of the last frame.
int64_t FrameCounterFrequency();
int64_t& FrameStartCounter();
/// The renderer's hook for the visitor's posed lighting proxy (x, y, z per vertex).
void PosedCreatureProxy(std::vector<float>& positions);
