// GPU device bring-up: the WebGPU instance, the window surface, the adapter of the platform's
// back end, the device with its queue and callbacks, the surface format and configuration, and
// the small helpers for strings, shader sources, modules and buffers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "platform/log.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

GpuContext gGpu;
// The back end of the adapter request in flight (the platform may offer more than one in turn).
WGPUBackendType gWantedBackend = WGPUBackendType_Vulkan;

// How long InitGpu waits for the device: at most this many event pumps, this far apart.
constexpr int cWaitRounds = 20000;
constexpr int cWaitMicros = 500;
// Uncaptured errors logged before the rest are dropped.
constexpr int32_t cLoggedErrors = 40;

std::string ToString(WGPUStringView view) {
  if (!view.data) return std::string();
  if (view.length == WGPU_STRLEN) return std::string(view.data);
  return std::string(view.data, view.length);
}

// A bring-up report goes to the log and to standard error: before the device exists there is
// no window to show anything in, and a console start should say why it failed.
void Report(const std::string& line) {
  LogLine(line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

WGPUBackendType ToWgpuBackend(plat::GpuBackend backend) {
  switch (backend) {
    case plat::GpuBackend::D3D12:
      return WGPUBackendType_D3D12;
    case plat::GpuBackend::D3D11:
      return WGPUBackendType_D3D11;
    case plat::GpuBackend::Vulkan:
      break;
  }
  return WGPUBackendType_Vulkan;
}

const char* BackendName(WGPUBackendType backend) {
  switch (backend) {
    case WGPUBackendType_Null: return "Null";
    case WGPUBackendType_D3D11: return "D3D11";
    case WGPUBackendType_D3D12: return "D3D12";
    case WGPUBackendType_Metal: return "Metal";
    case WGPUBackendType_Vulkan: return "Vulkan";
    case WGPUBackendType_OpenGL: return "OpenGL";
    case WGPUBackendType_OpenGLES: return "OpenGLES";
    default: return "unknown";
  }
}

void OnDeviceLost(WGPUDevice const*, WGPUDeviceLostReason reason, WGPUStringView message, void*, void*) {
  // The program's own destruction of the device at shutdown is not a loss worth reporting.
  if (reason == WGPUDeviceLostReason_Destroyed) return;
  gGpu.deviceLost = 1;
  Report("GPU device lost: " + ToString(message));
}

void OnGpuError(WGPUDevice const*, WGPUErrorType, WGPUStringView message, void*, void*) {
  int32_t seen = gGpu.reportedErrors++;
  if (seen < cLoggedErrors) Report("gpu: " + ToString(message));
}

void ChooseSurfaceFormat() {
  if (!gGpu.surface) return;
  WGPUSurfaceCapabilities caps{};
  if (wgpuSurfaceGetCapabilities(gGpu.surface, gGpu.adapter, &caps) != WGPUStatus_Success) return;
  if (caps.formatCount > 0) {
    // The first listed format, unless a plain (non-sRGB) 8-bit format is offered: the film pass
    // writes display values itself and must not be encoded a second time.
    WGPUTextureFormat chosen = caps.formats[0];
    for (size_t i = 0; i < caps.formatCount; ++i) {
      if (caps.formats[i] == WGPUTextureFormat_BGRA8Unorm || caps.formats[i] == WGPUTextureFormat_RGBA8Unorm) {
        chosen = caps.formats[i];
        break;
      }
    }
    gGpu.surfaceFormat = chosen;
  }
  wgpuSurfaceCapabilitiesFreeMembers(caps);
}

void OnDeviceCreated(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void*, void*) {
  if (status != WGPURequestDeviceStatus_Success || !device) {
    gGpu.requestFailed = 1;
    Report("requestDevice failed: " + ToString(message));
    return;
  }
  gGpu.device = device;
  gGpu.queue = wgpuDeviceGetQueue(device);
  ChooseSurfaceFormat();
  if (gGpu.readyCallback) gGpu.readyCallback();
}

// Dawn hands back its Null back end when the requested one has no usable driver, and that
// adapter renders nothing: only the back end asked for counts as success.
bool AdapterIsUsable(WGPUAdapter adapter) {
  WGPUAdapterInfo info{};
  if (wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) {
    Report("requestAdapter failed: no adapter information");
    return false;
  }
  gGpu.backend = info.backendType;
  gGpu.adapterType = info.adapterType;
  std::string name = ToString(info.device);
  std::snprintf(gGpu.adapterName, sizeof gGpu.adapterName, "%s", name.c_str());
  wgpuAdapterInfoFreeMembers(info);
  WGPUBackendType wanted = gWantedBackend;
  if (gGpu.backend != wanted) {
    Report(std::string("requestAdapter failed: the adapter uses the ") + BackendName(gGpu.backend) +
           " back end, not " + BackendName(wanted));
    return false;
  }
  LogLinef("GPU adapter: %s (%s)", gGpu.adapterName, BackendName(gGpu.backend));
  return true;
}

void OnAdapterReady(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void*, void*) {
  if (status != WGPURequestAdapterStatus_Success || !adapter) {
    gGpu.requestFailed = 1;
    Report("requestAdapter failed: " + ToString(message));
    return;
  }
  if (!AdapterIsUsable(adapter)) {
    gGpu.requestFailed = 1;
    wgpuAdapterRelease(adapter);
    return;
  }
  gGpu.adapter = adapter;

  WGPULimits supported{};
  wgpuAdapterGetLimits(adapter, &supported);
  // Every limit "undefined" (all bits set: the device gets the defaults) except the four the
  // probe lighting needs at the adapter's full size.
  WGPULimits required;
  std::memset(&required, 0xFF, sizeof required);
  required.nextInChain = nullptr;
  required.maxStorageBuffersPerShaderStage = supported.maxStorageBuffersPerShaderStage;
  required.maxStorageBufferBindingSize = supported.maxStorageBufferBindingSize;
  required.maxBufferSize = supported.maxBufferSize;
  required.maxInterStageShaderVariables = supported.maxInterStageShaderVariables;

  static const WGPUFeatureName cTimestampFeature = WGPUFeatureName_TimestampQuery;
  size_t featureCount = 0;
  if (wgpuAdapterHasFeature(adapter, WGPUFeatureName_TimestampQuery)) {
    gGpu.timestampsAvailable = 1;
    featureCount = 1;
  }

  WGPUDeviceDescriptor desc{};
  desc.requiredFeatureCount = featureCount;
  desc.requiredFeatures = featureCount ? &cTimestampFeature : nullptr;
  desc.requiredLimits = &required;
  desc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
  desc.deviceLostCallbackInfo.callback = OnDeviceLost;
  desc.uncapturedErrorCallbackInfo.callback = OnGpuError;
  WGPURequestDeviceCallbackInfo done{};
  done.mode = WGPUCallbackMode_AllowSpontaneous;
  done.callback = OnDeviceCreated;
  wgpuAdapterRequestDevice(adapter, &desc, done);
}

}  // namespace

const GpuContext& GetGpuContext() { return gGpu; }

void InitGpu(void* nativeDisplay, uint64_t nativeWindow, void (*onReady)()) {
  gGpu.readyCallback = onReady;
  gGpu.instance = wgpuCreateInstance(nullptr);
  if (!gGpu.instance) {
    Report("no WebGPU instance");
    return;
  }

  if (nativeDisplay) {
#ifdef _WIN32
    WGPUSurfaceSourceWindowsHWND source{};
    source.chain.sType = WGPUSType_SurfaceSourceWindowsHWND;
    source.hinstance = nativeDisplay;
    source.hwnd = reinterpret_cast<void*>(static_cast<uintptr_t>(nativeWindow));
#else
    WGPUSurfaceSourceXlibWindow source{};
    source.chain.sType = WGPUSType_SurfaceSourceXlibWindow;
    source.display = nativeDisplay;
    source.window = nativeWindow;
#endif
    WGPUSurfaceDescriptor desc{};
    desc.nextInChain = &source.chain;
    gGpu.surface = wgpuInstanceCreateSurface(gGpu.instance, &desc);
  }

  // Each back end the platform offers is asked in turn until one gives an adapter; a device that
  // fails on an adapter that was found ends the bring-up (another back end would not mend it).
  std::span<const plat::GpuBackend> order = plat::GpuBackendOrder();
  for (size_t attempt = 0; attempt < order.size(); ++attempt) {
    gWantedBackend = ToWgpuBackend(order[attempt]);
    gGpu.requestFailed = 0;
    WGPURequestAdapterOptions options{};
    options.powerPreference = WGPUPowerPreference_HighPerformance;
    options.backendType = gWantedBackend;
    options.compatibleSurface = gGpu.surface;
    options.forceFallbackAdapter = 0;
    WGPURequestAdapterCallbackInfo ready{};
    ready.mode = WGPUCallbackMode_AllowSpontaneous;
    ready.callback = OnAdapterReady;
    wgpuInstanceRequestAdapter(gGpu.instance, &options, ready);

    // The callbacks may already have run inside the requests. A request that failed will never
    // produce a device, so the wait ends at once instead of sleeping out its ten seconds.
    for (int round = 0; round < cWaitRounds && !gGpu.device && !gGpu.requestFailed; ++round) {
      wgpuInstanceProcessEvents(gGpu.instance);
      if (gGpu.device || gGpu.requestFailed) break;
      plat::SleepMicros(cWaitMicros);
    }
    if (gGpu.device || gGpu.adapter || !gGpu.requestFailed) break;
    if (attempt + 1 < order.size())
      LogLinef("GPU: no %s adapter, trying %s", BackendName(gWantedBackend),
               BackendName(ToWgpuBackend(order[attempt + 1])));
  }
}

void ShutdownGpu() {
  if (gGpu.device) wgpuDeviceDestroy(gGpu.device);
  if (gGpu.instance) wgpuInstanceProcessEvents(gGpu.instance);
  if (gGpu.queue) wgpuQueueRelease(gGpu.queue);
  if (gGpu.device) wgpuDeviceRelease(gGpu.device);
  if (gGpu.surface) wgpuSurfaceRelease(gGpu.surface);
  if (gGpu.adapter) wgpuAdapterRelease(gGpu.adapter);
  if (gGpu.instance) wgpuInstanceRelease(gGpu.instance);
  gGpu = GpuContext{};
}

void ConfigureSurface(uint32_t width, uint32_t height, bool copySource) {
  if (!gGpu.surface || !gGpu.device) return;
  WGPUSurfaceConfiguration config{};
  config.device = gGpu.device;
  config.format = gGpu.surfaceFormat;
  config.usage = WGPUTextureUsage_RenderAttachment | (copySource ? WGPUTextureUsage_CopySrc : 0);
  config.width = width;
  config.height = height;
  config.alphaMode = WGPUCompositeAlphaMode_Opaque;
  config.presentMode = WGPUPresentMode_Fifo;
  wgpuSurfaceConfigure(gGpu.surface, &config);
}

bool IsGpuHealthy() { return gGpu.device && !gGpu.deviceLost && gGpu.reportedErrors <= cGpuErrorStorm; }

WGPUStringView MakeStringView(const char* text) {
  if (!text) return WGPUStringView{nullptr, 0};
  return WGPUStringView{text, std::strlen(text)};
}

std::string ReadTextFile(const char* path) {
  std::string text;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

WGPUShaderModule CreateWgslModule(std::string_view source, const char* label) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = WGPUStringView{source.data(), source.size()};
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &wgsl.chain;
  desc.label = MakeStringView(label);
  return wgpuDeviceCreateShaderModule(gGpu.device, &desc);
}

WGPUBuffer CreateLabelledBuffer(uint64_t size, WGPUBufferUsage usage, const char* label) {
  WGPUBufferDescriptor desc{};
  desc.label = MakeStringView(label);
  desc.usage = usage;
  desc.size = (size + 15) & ~uint64_t{15};
  desc.mappedAtCreation = 0;
  return wgpuDeviceCreateBuffer(gGpu.device, &desc);
}
