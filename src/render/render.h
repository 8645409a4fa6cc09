// Renderer: GPU records and uniform packing, 2D primitives, look tuning, mesh records and
// bounding-volume hierarchies (CPU side); device bring-up, resources, pipelines, frame rendering
// and the probe lighting (GPU side).
#pragma once

// ============================================================================================
// [SECTION] CPU side: GPU records, 2D primitives, look tuning, BVH, probe grid and lights
// ============================================================================================


// ============================================================================================
// [SECTION] GPU side: device, resources, pipelines, frame rendering, probe lighting
// ============================================================================================

