// Shared between the renderer's own GPU files only.
#pragma once

#include <cstdint>

/// Releases "instances" and creates it again for `capacity` GpuInstance records.
void ReplaceInstanceBuffer(uint64_t capacity);
