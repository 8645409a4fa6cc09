// Device helpers shared by the GPU tests and benchmarks: waiting on the device's callbacks, the
// queue, and reading buffers and textures back. Free of GoogleTest so the benchmarks can use it:
// failures come back as return values and the tests assert on them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"

namespace gputest {

// How a wait polls the instance. `sleep` naps between polls and gives up after about 30 s (a
// software device is slow, and a test must not hang); `spin` polls without a pause or a limit,
// so a benchmark's timed wait gains no sleep granularity.
enum class Poll { sleep, spin };

constexpr int cSleepPolls = 60000;
constexpr int cSleepMicros = 500;

// Pumps the instance's events until `done` is set or the poll gives up; returns `done`.
inline bool PumpUntil(const bool& done, Poll poll = Poll::sleep) {
  if (poll == Poll::spin) {
    while (!done) wgpuInstanceProcessEvents(GetGpuContext().instance);
    return true;
  }
  for (int i = 0; i < cSleepPolls && !done; ++i) {
    wgpuInstanceProcessEvents(GetGpuContext().instance);
    plat::SleepMicros(cSleepMicros);
  }
  return done;
}

// Waits for all work submitted so far; false when the queue did not finish in time.
inline bool WaitForQueue(Poll poll = Poll::sleep) {
  bool done = false;
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowProcessEvents;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) { *static_cast<bool*>(flag) = true; };
  info.userdata1 = &done;
  wgpuQueueOnSubmittedWorkDone(GetGpuContext().queue, info);
  return PumpUntil(done, poll);
}

// Finishes `encoder`, submits its commands and releases both.
inline void Submit(WGPUCommandEncoder encoder) {
  WGPUCommandBuffer cmd = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(GetGpuContext().queue, 1, &cmd);
  wgpuCommandBufferRelease(cmd);
  wgpuCommandEncoderRelease(encoder);
}

// Maps the first `bytes` of a MapRead buffer, pumping until the map is done; the mapped bytes
// (unmap them afterwards), or nullptr when the map did not finish.
inline const uint8_t* MapForReading(WGPUBuffer buffer, uint64_t bytes) {
  bool mapped = false;
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowProcessEvents;
  info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void* flag, void*) { *static_cast<bool*>(flag) = true; };
  info.userdata1 = &mapped;
  wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size_t(bytes), info);
  PumpUntil(mapped);
  if (!mapped) return nullptr;
  return static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer, 0, size_t(bytes)));
}

// `bytes` of a CopySrc buffer from `offset` (multiples of 4), through a staging copy; false (and
// `out` all zeros) when the staging buffer could not be mapped.
inline bool ReadBuffer(WGPUBuffer source, uint64_t offset, uint64_t bytes, std::vector<uint8_t>* out) {
  const GpuContext& gpu = GetGpuContext();
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = (bytes + 15) & ~uint64_t{15};
  WGPUBuffer staging = wgpuDeviceCreateBuffer(gpu.device, &desc);
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  wgpuCommandEncoderCopyBufferToBuffer(enc, source, offset, staging, 0, desc.size);
  Submit(enc);
  out->assign(size_t(bytes), 0);
  const uint8_t* data = MapForReading(staging, desc.size);
  if (data) {
    std::memcpy(out->data(), data, size_t(bytes));
    wgpuBufferUnmap(staging);
  }
  wgpuBufferRelease(staging);
  return data != nullptr;
}

// Bytes per row of a `width`-texel, 4-byte-texel texture in a texture-to-buffer copy, which
// wants rows a multiple of 256 bytes long.
inline uint32_t PaddedRowBytes(uint32_t width) { return (width * 4 + 255) / 256 * 256; }

// A CopySrc texture of 4-byte texels, `width` × `height`, as rows of width × 4 bytes without
// padding, in the texture's own channel order; false (and `texels` all zeros) when the read-back
// could not be mapped.
inline bool ReadTexture(WGPUTexture texture, uint32_t width, uint32_t height, std::vector<uint8_t>* texels) {
  const GpuContext& gpu = GetGpuContext();
  const uint32_t rowBytes = PaddedRowBytes(width);
  const uint64_t bytes = uint64_t{rowBytes} * height;
  WGPUBuffer read = CreateLabelledBuffer(bytes, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, "test read");
  WGPUCommandEncoder enc = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUTexelCopyTextureInfo src{};
  src.texture = texture;
  src.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferInfo dst{};
  dst.buffer = read;
  dst.layout.bytesPerRow = rowBytes;
  dst.layout.rowsPerImage = height;
  WGPUExtent3D size{width, height, 1};
  wgpuCommandEncoderCopyTextureToBuffer(enc, &src, &dst, &size);
  Submit(enc);
  texels->assign(size_t{width} * height * 4, 0);
  const uint8_t* p = MapForReading(read, bytes);
  if (p) {
    for (uint32_t y = 0; y < height; ++y)
      std::copy(p + size_t{y} * rowBytes, p + size_t{y} * rowBytes + size_t{width} * 4,
                texels->data() + size_t{y} * width * 4);
    wgpuBufferUnmap(read);
  }
  wgpuBufferRelease(read);
  return p != nullptr;
}

}  // namespace gputest
