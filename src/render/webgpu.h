// The WebGPU C declarations the renderer uses, for the Dawn build we link (libwebgpu_wrapper.so).
// That library ships no header, and the headers of nearby Dawn revisions renumber enums (texture
// formats, features) so that they compile and then fail silently; these declarations are ours.
//
// The build keeps them honest in two ways (src/render/CMakeLists.txt):
//   - every struct below that the library's DWARF describes gets static_asserts on its size and
//     on every member offset (tools/wgpu_layout_check.py → wgpu_layout_check.c);
//   - every prototype is re-declared as the library's mangled dawn::native::Native<Name> entry
//     and linked against it (tools/wgpu_signature_check.py), so a wrong parameter list fails to
//     link. Return types are not mangled: the three that differ from other revisions are noted.
// Enum values cannot be checked that way (the DWARF carries none); they were confirmed at run
// time against this library. Only add what the renderer uses, and re-run the checks when Dawn moves.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A 32-bit integer rather than the language's bool, which is one byte on common compilers and
// would shift the members that follow it in the structs below.
typedef uint32_t WGPUBool;
// The 64-bit width affects layout: in WGPUBindGroupLayoutEntry on a 64-bit target, binding sits at
// offset 8 and visibility at 16, with four bytes of padding between.
typedef uint64_t WGPUFlags;

// These sentinels are the largest value of their field's type, because zero is often a real value.
// A struct started from {} therefore does not hold them; they have to be assigned.
#define WGPU_STRLEN SIZE_MAX
// For 64-bit sizes such as bindings and vertex or index ranges. Mapping takes size_t and uses the
// next constant; the two differ in value on a 32-bit target.
#define WGPU_WHOLE_SIZE UINT64_MAX
#define WGPU_WHOLE_MAP_SIZE SIZE_MAX
// Zero would name the first slice of a 3D texture, so it cannot stand for "no slice".
#define WGPU_DEPTH_SLICE_UNDEFINED UINT32_MAX
// Asks a view for the remaining mip levels. A count of zero does not mean that and fails
// validation; the same holds for the array layer count below.
#define WGPU_MIP_LEVEL_COUNT_UNDEFINED UINT32_MAX
#define WGPU_ARRAY_LAYER_COUNT_UNDEFINED UINT32_MAX
#define WGPU_QUERY_SET_INDEX_UNDEFINED UINT32_MAX
// Marks a limit the caller does not ask for. The 64-bit fields need the 64-bit constant:
// UINT32_MAX widened into maxBufferSize would read as a request for 4294967295 bytes.
#define WGPU_LIMIT_U32_UNDEFINED UINT32_MAX
#define WGPU_LIMIT_U64_UNDEFINED UINT64_MAX

// ------------------------------------------------------------------------------ object handles
typedef struct WGPUAdapterImpl* WGPUAdapter;
// Each handle points to its own incomplete struct, so the compiler rejects a buffer passed where a
// texture is expected. The objects are reference counted: a create call hands the caller one
// reference, and the matching Release call gives it back.
typedef struct WGPUBindGroupImpl* WGPUBindGroup;
typedef struct WGPUBindGroupLayoutImpl* WGPUBindGroupLayout;
typedef struct WGPUBufferImpl* WGPUBuffer;
// Good for one submission; recording has to be repeated to run the same commands again.
typedef struct WGPUCommandBufferImpl* WGPUCommandBuffer;
typedef struct WGPUCommandEncoderImpl* WGPUCommandEncoder;
// While a pass is open its parent encoder is locked. End the pass before recording anything else
// on the parent or finishing it.
typedef struct WGPUComputePassEncoderImpl* WGPUComputePassEncoder;
typedef struct WGPUComputePipelineImpl* WGPUComputePipeline;
typedef struct WGPUDeviceImpl* WGPUDevice;
typedef struct WGPUInstanceImpl* WGPUInstance;
typedef struct WGPUPipelineLayoutImpl* WGPUPipelineLayout;
typedef struct WGPUQuerySetImpl* WGPUQuerySet;
// Obtained from the device rather than created. Work submitted to it executes in submission order.
typedef struct WGPUQueueImpl* WGPUQueue;
typedef struct WGPURenderPassEncoderImpl* WGPURenderPassEncoder;
typedef struct WGPURenderPipelineImpl* WGPURenderPipeline;
typedef struct WGPUSamplerImpl* WGPUSampler;
typedef struct WGPUShaderModuleImpl* WGPUShaderModule;
typedef struct WGPUSurfaceImpl* WGPUSurface;
// A texture is bound or attached through a WGPUTextureView, while copies and queue writes name the
// texture itself.
typedef struct WGPUTextureImpl* WGPUTexture;
typedef struct WGPUTextureViewImpl* WGPUTextureView;

// ------------------------------------------------------------------------------------- enums
// Every enum is 32 bits wide, as in the library.
#define WGPU_FORCE32(name) name##_Force32 = 0x7FFFFFFF

// Tag by which the library recognises a chained struct. It must match the struct that carries it,
// for example 2 on WGPUShaderSourceWGSL, or the bytes after the header are read as something else.
typedef enum WGPUSType {
  WGPUSType_ShaderSourceWGSL = 2,
  WGPUSType_SurfaceSourceWindowsHWND = 5,
  WGPUSType_SurfaceSourceXlibWindow = 6,  // XCB (9) exists but this build's surface code rejects it
  // This enumerator makes the compiler pick a type wide enough for 0x7FFFFFFF, the largest value a
  // 32-bit int holds. It is not meant to be passed to a call.
  WGPU_FORCE32(WGPUSType)
} WGPUSType;

// With AllowProcessEvents the callback runs inside wgpuInstanceProcessEvents. AllowSpontaneous may
// run it at other moments and on other threads, so shared data then needs protection. Zero names
// no mode, so a callback info started from {} must have its mode set.
typedef enum WGPUCallbackMode {
  WGPUCallbackMode_WaitAnyOnly = 1,
  WGPUCallbackMode_AllowProcessEvents = 2,
  WGPUCallbackMode_AllowSpontaneous = 3,
  WGPU_FORCE32(WGPUCallbackMode)
} WGPUCallbackMode;

// Success is 1 and Error is 2, so both are true in a plain if. Compare with WGPUStatus_Success.
typedef enum WGPUStatus {
  WGPUStatus_Success = 1,
  WGPUStatus_Error = 2,
  WGPU_FORCE32(WGPUStatus)
} WGPUStatus;

// Unavailable means no adapter met the options, which a caller may answer by retrying with looser
// ones.
typedef enum WGPURequestAdapterStatus {
  WGPURequestAdapterStatus_Success = 1,
  WGPURequestAdapterStatus_CallbackCancelled = 2,
  WGPURequestAdapterStatus_Unavailable = 3,
  WGPURequestAdapterStatus_Error = 4,
  WGPU_FORCE32(WGPURequestAdapterStatus)
} WGPURequestAdapterStatus;

// Error is 3 here but 4 in the adapter request, because this list has no Unavailable. Status
// numbers cannot be shared between the two callbacks.
typedef enum WGPURequestDeviceStatus {
  WGPURequestDeviceStatus_Success = 1,
  WGPURequestDeviceStatus_CallbackCancelled = 2,
  WGPURequestDeviceStatus_Error = 3,
  WGPU_FORCE32(WGPURequestDeviceStatus)
} WGPURequestDeviceStatus;

// Aborted reports a mapping cut short because the buffer was unmapped or destroyed while the
// request was pending, which is normal during shutdown.
typedef enum WGPUMapAsyncStatus {
  WGPUMapAsyncStatus_Success = 1,
  WGPUMapAsyncStatus_CallbackCancelled = 2,
  WGPUMapAsyncStatus_Error = 3,
  WGPUMapAsyncStatus_Aborted = 4,
  WGPU_FORCE32(WGPUMapAsyncStatus)
} WGPUMapAsyncStatus;

typedef enum WGPUQueueWorkDoneStatus {
  WGPUQueueWorkDoneStatus_Success = 1,
  WGPUQueueWorkDoneStatus_CallbackCancelled = 2,
  WGPUQueueWorkDoneStatus_Error = 3,
  WGPU_FORCE32(WGPUQueueWorkDoneStatus)
} WGPUQueueWorkDoneStatus;

typedef enum WGPUCompilationInfoRequestStatus {
  WGPUCompilationInfoRequestStatus_Success = 1,
  WGPUCompilationInfoRequestStatus_CallbackCancelled = 2,
  WGPU_FORCE32(WGPUCompilationInfoRequestStatus)
} WGPUCompilationInfoRequestStatus;

// An Error message means the module is invalid; warnings and infos leave it usable.
typedef enum WGPUCompilationMessageType {
  WGPUCompilationMessageType_Error = 1,
  WGPUCompilationMessageType_Warning = 2,
  WGPUCompilationMessageType_Info = 3,
  WGPU_FORCE32(WGPUCompilationMessageType)
} WGPUCompilationMessageType;

// NoError is 1, not 0. Most create calls return a handle even when validation fails, and the
// failure surfaces later through the error callback, so a non-null handle is no proof of success.
typedef enum WGPUErrorType {
  WGPUErrorType_NoError = 1,
  WGPUErrorType_Validation = 2,
  WGPUErrorType_OutOfMemory = 3,
  WGPUErrorType_Internal = 4,
  WGPUErrorType_Unknown = 5,
  WGPU_FORCE32(WGPUErrorType)
} WGPUErrorType;

// Destroyed follows the program's own wgpuDeviceDestroy, so a handler should tell it apart from a
// real loss.
typedef enum WGPUDeviceLostReason {
  WGPUDeviceLostReason_Unknown = 1,
  WGPUDeviceLostReason_Destroyed = 2,
  WGPUDeviceLostReason_CallbackCancelled = 3,
  WGPUDeviceLostReason_FailedCreation = 4,
  WGPU_FORCE32(WGPUDeviceLostReason)
} WGPUDeviceLostReason;

// Undefined in the adapter options leaves the choice of back end to the library.
typedef enum WGPUBackendType {
  WGPUBackendType_Undefined = 0,
  WGPUBackendType_Null = 1,
  WGPUBackendType_WebGPU = 2,
  WGPUBackendType_D3D11 = 3,
  WGPUBackendType_D3D12 = 4,
  WGPUBackendType_Metal = 5,
  WGPUBackendType_Vulkan = 6,
  WGPUBackendType_OpenGL = 7,
  WGPUBackendType_OpenGLES = 8,
  WGPU_FORCE32(WGPUBackendType)
} WGPUBackendType;

typedef enum WGPUAdapterType {
  WGPUAdapterType_DiscreteGPU = 1,
  WGPUAdapterType_IntegratedGPU = 2,
  WGPUAdapterType_CPU = 3,  // lavapipe, and also Dawn's Null back end
  WGPUAdapterType_Unknown = 4,
  WGPU_FORCE32(WGPUAdapterType)
} WGPUAdapterType;

// Compatibility asks for a reduced feature set that older graphics APIs can carry; Core is the
// full standard.
typedef enum WGPUFeatureLevel {
  WGPUFeatureLevel_Undefined = 0,
  WGPUFeatureLevel_Compatibility = 1,
  WGPUFeatureLevel_Core = 2,
  WGPU_FORCE32(WGPUFeatureLevel)
} WGPUFeatureLevel;

// A hint for machines with several GPUs; the adapter returned may be of the other kind.
typedef enum WGPUPowerPreference {
  WGPUPowerPreference_Undefined = 0,
  WGPUPowerPreference_LowPower = 1,
  WGPUPowerPreference_HighPerformance = 2,
  WGPU_FORCE32(WGPUPowerPreference)
} WGPUPowerPreference;

// Optional capabilities. Check one with wgpuAdapterHasFeature, then list it in requiredFeatures
// when requesting the device; support on the adapter alone does not enable it.
typedef enum WGPUFeatureName {
  WGPUFeatureName_DepthClipControl = 1,
  WGPUFeatureName_Depth32FloatStencil8 = 2,
  WGPUFeatureName_TimestampQuery = 3,  // 9 in later revisions
  WGPUFeatureName_ShaderF16 = 10,
  WGPU_FORCE32(WGPUFeatureName)
} WGPUFeatureName;

// Later revisions renumber these (RGBA8Unorm 22, BGRA8Unorm 27, Depth32Float 48).
typedef enum WGPUTextureFormat {
  WGPUTextureFormat_Undefined = 0,
  // Not filterable by default: its binding uses UnfilterableFloat and a non-filtering sampler
  // unless the device enables an extra feature.
  WGPUTextureFormat_R32Float = 12,
  WGPUTextureFormat_RGBA8Unorm = 18,
  // Same bytes as RGBA8Unorm, but sampling decodes sRGB to linear and rendering encodes it back.
  // Mixing up the two shows as an image too dark or too bright.
  WGPUTextureFormat_RGBA8UnormSrgb = 19,
  WGPUTextureFormat_RGBA8Snorm = 20,
  WGPUTextureFormat_RGBA8Uint = 21,
  WGPUTextureFormat_RGBA8Sint = 22,
  WGPUTextureFormat_BGRA8Unorm = 23,
  WGPUTextureFormat_BGRA8UnormSrgb = 24,
  WGPUTextureFormat_RGBA16Float = 34,
  WGPUTextureFormat_RGBA32Float = 35,
  // Its precision is up to the implementation, so its depth cannot be copied to a buffer.
  // Depth32Float can be, which matters for reading depth back.
  WGPUTextureFormat_Depth24Plus = 40,
  WGPUTextureFormat_Depth32Float = 42,
  WGPU_FORCE32(WGPUTextureFormat)
} WGPUTextureFormat;

typedef enum WGPUTextureDimension {
  WGPUTextureDimension_Undefined = 0,
  WGPUTextureDimension_1D = 1,
  WGPUTextureDimension_2D = 2,
  WGPUTextureDimension_3D = 3,
  WGPU_FORCE32(WGPUTextureDimension)
} WGPUTextureDimension;

// Numbered differently from WGPUTextureDimension: 3 means 3D there but 2DArray here, where 3D is
// 6. A cast between the two enums picks the wrong shape.
typedef enum WGPUTextureViewDimension {
  WGPUTextureViewDimension_Undefined = 0,
  WGPUTextureViewDimension_1D = 1,
  WGPUTextureViewDimension_2D = 2,
  WGPUTextureViewDimension_2DArray = 3,
  WGPUTextureViewDimension_Cube = 4,
  WGPUTextureViewDimension_CubeArray = 5,
  WGPUTextureViewDimension_3D = 6,
  WGPU_FORCE32(WGPUTextureViewDimension)
} WGPUTextureViewDimension;

typedef enum WGPUTextureAspect {
  WGPUTextureAspect_Undefined = 0,
  WGPUTextureAspect_All = 1,
  WGPUTextureAspect_StencilOnly = 2,
  WGPUTextureAspect_DepthOnly = 3,
  WGPU_FORCE32(WGPUTextureAspect)
} WGPUTextureAspect;

typedef enum WGPUAddressMode {
  WGPUAddressMode_Undefined = 0,  // clamp to edge
  WGPUAddressMode_ClampToEdge = 1,
  WGPUAddressMode_Repeat = 2,
  WGPUAddressMode_MirrorRepeat = 3,
  WGPU_FORCE32(WGPUAddressMode)
} WGPUAddressMode;

typedef enum WGPUFilterMode {
  WGPUFilterMode_Undefined = 0,
  WGPUFilterMode_Nearest = 1,
  WGPUFilterMode_Linear = 2,
  WGPU_FORCE32(WGPUFilterMode)
} WGPUFilterMode;

typedef enum WGPUMipmapFilterMode {
  WGPUMipmapFilterMode_Undefined = 0,
  WGPUMipmapFilterMode_Nearest = 1,
  WGPUMipmapFilterMode_Linear = 2,
  WGPU_FORCE32(WGPUMipmapFilterMode)
} WGPUMipmapFilterMode;

// In a sampler, a value other than Undefined makes it a comparison sampler, which then needs a
// Comparison binding in the layout.
typedef enum WGPUCompareFunction {
  WGPUCompareFunction_Undefined = 0,
  WGPUCompareFunction_Never = 1,
  WGPUCompareFunction_Less = 2,
  WGPUCompareFunction_Equal = 3,
  WGPUCompareFunction_LessEqual = 4,
  WGPUCompareFunction_Greater = 5,
  WGPUCompareFunction_NotEqual = 6,
  WGPUCompareFunction_GreaterEqual = 7,
  WGPUCompareFunction_Always = 8,
  WGPU_FORCE32(WGPUCompareFunction)
} WGPUCompareFunction;

// Zero means this binding kind is absent, while Undefined means present with the default, which is
// Uniform. That is why an entry started from {} declares nothing until one kind is filled in.
typedef enum WGPUBufferBindingType {
  WGPUBufferBindingType_BindingNotUsed = 0,
  WGPUBufferBindingType_Undefined = 1,
  WGPUBufferBindingType_Uniform = 2,
  WGPUBufferBindingType_Storage = 3,
  WGPUBufferBindingType_ReadOnlyStorage = 4,
  WGPU_FORCE32(WGPUBufferBindingType)
} WGPUBufferBindingType;

// Here Undefined stands for Filtering. A Filtering binding cannot be paired with an
// UnfilterableFloat texture in a shader.
typedef enum WGPUSamplerBindingType {
  WGPUSamplerBindingType_BindingNotUsed = 0,
  WGPUSamplerBindingType_Undefined = 1,
  WGPUSamplerBindingType_Filtering = 2,
  WGPUSamplerBindingType_NonFiltering = 3,
  WGPUSamplerBindingType_Comparison = 4,
  WGPU_FORCE32(WGPUSamplerBindingType)
} WGPUSamplerBindingType;

// Has to agree with the view's format: the Uint and Sint formats need their own types, and
// Undefined stands for Float.
typedef enum WGPUTextureSampleType {
  WGPUTextureSampleType_BindingNotUsed = 0,
  WGPUTextureSampleType_Undefined = 1,
  WGPUTextureSampleType_Float = 2,
  WGPUTextureSampleType_UnfilterableFloat = 3,
  WGPUTextureSampleType_Depth = 4,
  WGPUTextureSampleType_Sint = 5,
  WGPUTextureSampleType_Uint = 6,
  WGPU_FORCE32(WGPUTextureSampleType)
} WGPUTextureSampleType;

// Zero is the value a layout entry started from {} holds, so storageTexture stays absent.
typedef enum WGPUStorageTextureAccess {
  WGPUStorageTextureAccess_BindingNotUsed = 0,
  WGPU_FORCE32(WGPUStorageTextureAccess)
} WGPUStorageTextureAccess;

// Vertex moves to the next record per vertex, Instance per instance. With 4 vertices and 10
// instances, an Instance buffer supplies 10 records.
typedef enum WGPUVertexStepMode {
  WGPUVertexStepMode_Undefined = 0,
  WGPUVertexStepMode_Vertex = 1,
  WGPUVertexStepMode_Instance = 2,
  WGPU_FORCE32(WGPUVertexStepMode)
} WGPUVertexStepMode;

// The format fixes both the size in the buffer and the type in the shader. Unorm8x4 turns byte 255
// into 1.0, while Uint8x4 delivers the integer 255; both take 4 bytes.
typedef enum WGPUVertexFormat {
  WGPUVertexFormat_Uint8x4 = 3,
  WGPUVertexFormat_Unorm8x4 = 9,
  WGPUVertexFormat_Uint16x4 = 15,
  WGPUVertexFormat_Float32 = 28,
  WGPUVertexFormat_Float32x2 = 29,
  WGPUVertexFormat_Float32x3 = 30,
  WGPUVertexFormat_Float32x4 = 31,
  WGPUVertexFormat_Uint32 = 32,
  WGPU_FORCE32(WGPUVertexFormat)
} WGPUVertexFormat;

// A list uses three vertices per triangle, while a strip of n vertices yields n - 2, so 4 vertices
// make 2 triangles as a strip.
typedef enum WGPUPrimitiveTopology {
  WGPUPrimitiveTopology_Undefined = 0,
  WGPUPrimitiveTopology_PointList = 1,
  WGPUPrimitiveTopology_LineList = 2,
  WGPUPrimitiveTopology_LineStrip = 3,
  WGPUPrimitiveTopology_TriangleList = 4,
  WGPUPrimitiveTopology_TriangleStrip = 5,
  WGPU_FORCE32(WGPUPrimitiveTopology)
} WGPUPrimitiveTopology;

// Uint16 indices reach 65535; larger meshes need Uint32 or a baseVertex in the draw call.
typedef enum WGPUIndexFormat {
  WGPUIndexFormat_Undefined = 0,
  WGPUIndexFormat_Uint16 = 1,
  WGPUIndexFormat_Uint32 = 2,
  WGPU_FORCE32(WGPUIndexFormat)
} WGPUIndexFormat;

typedef enum WGPUFrontFace {
  WGPUFrontFace_Undefined = 0,
  WGPUFrontFace_CCW = 1,
  WGPUFrontFace_CW = 2,
  WGPU_FORCE32(WGPUFrontFace)
} WGPUFrontFace;

// Which side counts as front depends on WGPUFrontFace, so changing the winding swaps what Front
// and Back remove. Undefined means no culling.
typedef enum WGPUCullMode {
  WGPUCullMode_Undefined = 0,
  WGPUCullMode_None = 1,
  WGPUCullMode_Front = 2,
  WGPUCullMode_Back = 3,
  WGPU_FORCE32(WGPUCullMode)
} WGPUCullMode;

typedef enum WGPUStencilOperation {
  WGPUStencilOperation_Undefined = 0,
  WGPUStencilOperation_Keep = 1,
  WGPU_FORCE32(WGPUStencilOperation)
} WGPUStencilOperation;

typedef enum WGPUBlendOperation {
  WGPUBlendOperation_Undefined = 0,
  WGPUBlendOperation_Add = 1,
  WGPU_FORCE32(WGPUBlendOperation)
} WGPUBlendOperation;

// With Add, One and One sum source and target, while One and Zero replace the target.
typedef enum WGPUBlendFactor {
  WGPUBlendFactor_Undefined = 0,
  WGPUBlendFactor_Zero = 1,
  WGPUBlendFactor_One = 2,
  WGPU_FORCE32(WGPUBlendFactor)
} WGPUBlendFactor;

// Three states, so that "not stated" differs from "no". Zero is False here, unlike the enums whose
// zero is Undefined.
typedef enum WGPUOptionalBool {
  WGPUOptionalBool_False = 0,
  WGPUOptionalBool_True = 1,
  WGPUOptionalBool_Undefined = 2,
  WGPU_FORCE32(WGPUOptionalBool)
} WGPUOptionalBool;

// A colour attachment in use needs Load or Clear; Undefined is for aspects that are absent or
// read-only, such as the stencil of a depth-only format.
typedef enum WGPULoadOp {
  WGPULoadOp_Undefined = 0,
  WGPULoadOp_Load = 1,
  WGPULoadOp_Clear = 2,
  WGPU_FORCE32(WGPULoadOp)
} WGPULoadOp;

// Discard lets the contents go once the pass ends, which suits depth or multisampled targets
// nobody reads afterwards.
typedef enum WGPUStoreOp {
  WGPUStoreOp_Undefined = 0,
  WGPUStoreOp_Store = 1,
  WGPUStoreOp_Discard = 2,
  WGPU_FORCE32(WGPUStoreOp)
} WGPUStoreOp;

typedef enum WGPUQueryType {
  WGPUQueryType_Occlusion = 1,
  WGPUQueryType_Timestamp = 2,
  WGPU_FORCE32(WGPUQueryType)
} WGPUQueryType;

// The capabilities list 3, 4, 1, 2 on lavapipe: Vulkan's IMMEDIATE, MAILBOX, FIFO, FIFO_RELAXED.
typedef enum WGPUPresentMode {
  WGPUPresentMode_Undefined = 0,
  // The standard guarantees this mode on a presentable surface; the others should first be looked
  // up in the surface capabilities.
  WGPUPresentMode_Fifo = 1,
  WGPUPresentMode_FifoRelaxed = 2,
  WGPUPresentMode_Immediate = 3,
  WGPUPresentMode_Mailbox = 4,
  WGPU_FORCE32(WGPUPresentMode)
} WGPUPresentMode;

typedef enum WGPUCompositeAlphaMode {
  WGPUCompositeAlphaMode_Auto = 0,
  WGPUCompositeAlphaMode_Opaque = 1,
  WGPUCompositeAlphaMode_Premultiplied = 2,
  WGPUCompositeAlphaMode_Unpremultiplied = 3,
  WGPUCompositeAlphaMode_Inherit = 4,
  WGPU_FORCE32(WGPUCompositeAlphaMode)
} WGPUCompositeAlphaMode;

// Two values mean a usable texture, so a test for SuccessOptimal alone drops valid frames.
// Outdated calls for configuring the surface again, typically after a resize.
typedef enum WGPUSurfaceGetCurrentTextureStatus {
  WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 1,
  WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 2,
  WGPUSurfaceGetCurrentTextureStatus_Timeout = 3,
  WGPUSurfaceGetCurrentTextureStatus_Outdated = 4,
  WGPUSurfaceGetCurrentTextureStatus_Lost = 5,
  WGPUSurfaceGetCurrentTextureStatus_Error = 6,
  WGPU_FORCE32(WGPUSurfaceGetCurrentTextureStatus)
} WGPUSurfaceGetCurrentTextureStatus;

#undef WGPU_FORCE32

// -------------------------------------------------------------------- bit flags (64 bits wide)
typedef WGPUFlags WGPUBufferUsage;
// Typed constants, since the flags are 64 bits wide and C enumerators are ints. static gives each
// source file its own copy, so including the header in several files causes no link clash.
static const WGPUBufferUsage WGPUBufferUsage_None = 0x0;
// May be combined with CopyDst but no other usage, so reading back a storage buffer takes a second
// buffer and a copy.
static const WGPUBufferUsage WGPUBufferUsage_MapRead = 0x1;
static const WGPUBufferUsage WGPUBufferUsage_MapWrite = 0x2;
static const WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x4;
// Also required for wgpuQueueWriteBuffer, not just for copies recorded in an encoder.
static const WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x8;
static const WGPUBufferUsage WGPUBufferUsage_Index = 0x10;
static const WGPUBufferUsage WGPUBufferUsage_Vertex = 0x20;
static const WGPUBufferUsage WGPUBufferUsage_Uniform = 0x40;
static const WGPUBufferUsage WGPUBufferUsage_Storage = 0x80;
// The bits are not consecutive here: 0x100 is skipped, so this value cannot be derived from the
// line above.
static const WGPUBufferUsage WGPUBufferUsage_QueryResolve = 0x200;

typedef WGPUFlags WGPUTextureUsage;
static const WGPUTextureUsage WGPUTextureUsage_None = 0x0;
static const WGPUTextureUsage WGPUTextureUsage_CopySrc = 0x1;
// Required for wgpuQueueWriteTexture, so a texture filled from the CPU needs it alongside
// TextureBinding.
static const WGPUTextureUsage WGPUTextureUsage_CopyDst = 0x2;
static const WGPUTextureUsage WGPUTextureUsage_TextureBinding = 0x4;
static const WGPUTextureUsage WGPUTextureUsage_StorageBinding = 0x8;
static const WGPUTextureUsage WGPUTextureUsage_RenderAttachment = 0x10;

// A mask: Vertex | Fragment is 0x3. Writable storage buffers may not be made visible to the vertex
// stage.
typedef WGPUFlags WGPUShaderStage;
static const WGPUShaderStage WGPUShaderStage_None = 0x0;
static const WGPUShaderStage WGPUShaderStage_Vertex = 0x1;
static const WGPUShaderStage WGPUShaderStage_Fragment = 0x2;
static const WGPUShaderStage WGPUShaderStage_Compute = 0x4;

typedef WGPUFlags WGPUMapMode;
static const WGPUMapMode WGPUMapMode_None = 0x0;
static const WGPUMapMode WGPUMapMode_Read = 0x1;
static const WGPUMapMode WGPUMapMode_Write = 0x2;

typedef WGPUFlags WGPUColorWriteMask;
// Zero writes no channel, so a WGPUColorTargetState started from {} draws nothing until writeMask
// is set.
static const WGPUColorWriteMask WGPUColorWriteMask_None = 0x0;
static const WGPUColorWriteMask WGPUColorWriteMask_All = 0xF;

// ------------------------------------------------------------------------- basic structures
// A string that is not owned: {NULL, 0} is empty, {p, WGPU_STRLEN} is NUL-terminated.
typedef struct WGPUStringView {
  // With an explicit length the bytes need not end in NUL, so text received from the library must
  // be read using length rather than strlen.
  char const* data;
  size_t length;
} WGPUStringView;

// Header of an extension struct. It stands first there, so a pointer to the extension can be cast
// to this type and back; next continues the list and null ends it.
typedef struct WGPUChainedStruct {
  struct WGPUChainedStruct const* next;
  WGPUSType sType;
} WGPUChainedStruct;

// Identifies a pending operation. The outcome itself arrives through the callback.
typedef struct WGPUFuture {
  uint64_t id;
} WGPUFuture;

// Doubles hold 32-bit integers exactly, so one type serves float and integer targets alike.
typedef struct WGPUColor {
  double r;
  double g;
  double b;
  double a;
} WGPUColor;

// Height and depthOrArrayLayers are 1 for what is not used. Leaving them zero makes a copy empty
// and a texture invalid.
typedef struct WGPUExtent3D {
  uint32_t width;
  uint32_t height;
  uint32_t depthOrArrayLayers;
} WGPUExtent3D;

typedef struct WGPUOrigin3D {
  uint32_t x;
  uint32_t y;
  uint32_t z;
} WGPUOrigin3D;

// ------------------------------------------------------------------------------- callbacks
struct WGPUCompilationInfo;

// On Success the callback receives a reference it must eventually release; on failure there is no
// adapter to use. The message text lasts only for the duration of the callback, so copy what is
// kept.
typedef void (*WGPURequestAdapterCallback)(WGPURequestAdapterStatus status, WGPUAdapter adapter,
                                           WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPURequestDeviceCallback)(WGPURequestDeviceStatus status, WGPUDevice device,
                                          WGPUStringView message, void* userdata1, void* userdata2);
// The device comes as a pointer to a handle, unlike in WGPURequestDeviceCallback, so it has to be
// dereferenced before being passed to other calls.
typedef void (*WGPUDeviceLostCallback)(WGPUDevice const* device, WGPUDeviceLostReason reason,
                                       WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUUncapturedErrorCallback)(WGPUDevice const* device, WGPUErrorType type,
                                            WGPUStringView message, void* userdata1, void* userdata2);
// The mapped range may be fetched once this reports Success, not when wgpuBufferMapAsync returns.
typedef void (*WGPUBufferMapCallback)(WGPUMapAsyncStatus status, WGPUStringView message,
                                      void* userdata1, void* userdata2);
// This build passes a message here (some bindings still describe the older form without it).
typedef void (*WGPUQueueWorkDoneCallback)(WGPUQueueWorkDoneStatus status, WGPUStringView message,
                                          void* userdata1, void* userdata2);
// The info and its messages belong to the library and end with the callback, so copy the text out.
typedef void (*WGPUCompilationInfoCallback)(WGPUCompilationInfoRequestStatus status,
                                            struct WGPUCompilationInfo const* compilationInfo,
                                            void* userdata1, void* userdata2);

// The struct is passed by value and may be a temporary, but whatever the userdata pointers refer
// to must live until the callback has run.
typedef struct WGPURequestAdapterCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPURequestAdapterCallback callback;
  void* userdata1;
  void* userdata2;
} WGPURequestAdapterCallbackInfo;

typedef struct WGPURequestDeviceCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPURequestDeviceCallback callback;
  void* userdata1;
  void* userdata2;
} WGPURequestDeviceCallbackInfo;

typedef struct WGPUDeviceLostCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPUDeviceLostCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUDeviceLostCallbackInfo;

// No mode: uncaptured errors may be reported from inside any call.
typedef struct WGPUUncapturedErrorCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUUncapturedErrorCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUUncapturedErrorCallbackInfo;

typedef struct WGPUBufferMapCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPUBufferMapCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUBufferMapCallbackInfo;

typedef struct WGPUQueueWorkDoneCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPUQueueWorkDoneCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUQueueWorkDoneCallbackInfo;

typedef struct WGPUCompilationInfoCallbackInfo {
  WGPUChainedStruct const* nextInChain;
  WGPUCallbackMode mode;
  WGPUCompilationInfoCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUCompilationInfoCallbackInfo;

// ------------------------------------------------------------------ instance, adapter, device
typedef struct WGPUInstanceCapabilities {
  WGPUChainedStruct* nextInChain;
  // Waiting with a timeout is opt-in; leave this zero when completion is driven by
  // wgpuInstanceProcessEvents.
  WGPUBool timedWaitAnyEnable;
  size_t timedWaitAnyMaxCount;
} WGPUInstanceCapabilities;

typedef struct WGPUInstanceDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUInstanceCapabilities capabilities;
} WGPUInstanceDescriptor;

typedef struct WGPURequestAdapterOptions {
  WGPUChainedStruct const* nextInChain;
  WGPUFeatureLevel featureLevel;
  WGPUPowerPreference powerPreference;
  // Asks for a fallback adapter, usually a software one, and fails if there is none.
  WGPUBool forceFallbackAdapter;
  WGPUBackendType backendType;
  // Create the surface before requesting the adapter and pass it here, so that the adapter can
  // present to it. Null suits offscreen work.
  WGPUSurface compatibleSurface;
} WGPURequestAdapterOptions;

// Filled by wgpuAdapterGetInfo. The four strings are allocated by the library and stay valid until
// wgpuAdapterInfoFreeMembers, so copy them before that call.
typedef struct WGPUAdapterInfo {
  WGPUChainedStruct* nextInChain;
  WGPUStringView vendor;
  WGPUStringView architecture;
  WGPUStringView device;
  WGPUStringView description;
  WGPUBackendType backendType;
  WGPUAdapterType adapterType;
  uint32_t vendorID;
  uint32_t deviceID;
  uint32_t subgroupMinSize;
  uint32_t subgroupMaxSize;
} WGPUAdapterInfo;

// 152 bytes in this build, ending at maxImmediateSize.
typedef struct WGPULimits {
  WGPUChainedStruct* nextInChain;
  uint32_t maxTextureDimension1D;
  uint32_t maxTextureDimension2D;
  uint32_t maxTextureDimension3D;
  uint32_t maxTextureArrayLayers;
  uint32_t maxBindGroups;
  uint32_t maxBindGroupsPlusVertexBuffers;
  uint32_t maxBindingsPerBindGroup;
  uint32_t maxDynamicUniformBuffersPerPipelineLayout;
  uint32_t maxDynamicStorageBuffersPerPipelineLayout;
  uint32_t maxSampledTexturesPerShaderStage;
  uint32_t maxSamplersPerShaderStage;
  uint32_t maxStorageBuffersPerShaderStage;
  uint32_t maxStorageTexturesPerShaderStage;
  uint32_t maxUniformBuffersPerShaderStage;
  uint64_t maxUniformBufferBindingSize;
  uint64_t maxStorageBufferBindingSize;
  // For the two min limits a smaller value is the better one. Binding offsets must be multiples of
  // them: at an alignment of 256, the second 80-byte uniform record starts at 256, not 80.
  uint32_t minUniformBufferOffsetAlignment;
  uint32_t minStorageBufferOffsetAlignment;
  uint32_t maxVertexBuffers;
  // On a 64-bit target the three 32-bit fields before this one end at offset 92, so four padding
  // bytes place it at 96. Inserting a field above would shift the rest.
  uint64_t maxBufferSize;
  uint32_t maxVertexAttributes;
  uint32_t maxVertexBufferArrayStride;
  uint32_t maxInterStageShaderVariables;
  uint32_t maxColorAttachments;
  uint32_t maxColorAttachmentBytesPerSample;
  uint32_t maxComputeWorkgroupStorageSize;
  uint32_t maxComputeInvocationsPerWorkgroup;
  uint32_t maxComputeWorkgroupSizeX;
  uint32_t maxComputeWorkgroupSizeY;
  uint32_t maxComputeWorkgroupSizeZ;
  uint32_t maxComputeWorkgroupsPerDimension;
  // Last of twelve 32-bit fields that start at offset 104, which brings the struct to its 152
  // bytes.
  uint32_t maxImmediateSize;
} WGPULimits;

typedef struct WGPUQueueDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
} WGPUQueueDescriptor;

typedef struct WGPUDeviceDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  // Features and limits are fixed when the device is created; needing another one later means
  // requesting a new device.
  size_t requiredFeatureCount;
  WGPUFeatureName const* requiredFeatures;
  WGPULimits const* requiredLimits;
  WGPUQueueDescriptor defaultQueue;
  WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
  WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
} WGPUDeviceDescriptor;

// ------------------------------------------------------------------------------------ surface
typedef struct WGPUSurfaceDescriptor {
  // Must lead to one of the platform structs below, since the descriptor itself does not say which
  // window to use.
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
} WGPUSurfaceDescriptor;

// Chained on WGPUSurfaceDescriptor; not in the DWARF, confirmed by presenting through it.
typedef struct WGPUSurfaceSourceXlibWindow {
  // Its sType must be WGPUSType_SurfaceSourceXlibWindow. The display connection and window are
  // borrowed, so keep them open until the surface has been released.
  WGPUChainedStruct chain;
  void* display;    // Display*
  uint64_t window;  // Window (an XID)
} WGPUSurfaceSourceXlibWindow;

typedef struct WGPUSurfaceSourceWindowsHWND {
  // Its sType must be WGPUSType_SurfaceSourceWindowsHWND; with the Xlib tag the two pointers would
  // be taken for a display and a window id.
  WGPUChainedStruct chain;
  void* hinstance;  // HINSTANCE of the module that made the window
  void* hwnd;       // HWND
} WGPUSurfaceSourceWindowsHWND;

// The three arrays are allocated by the library and returned with
// wgpuSurfaceCapabilitiesFreeMembers. Pick format and modes from them before freeing.
typedef struct WGPUSurfaceCapabilities {
  WGPUChainedStruct* nextInChain;
  WGPUTextureUsage usages;
  size_t formatCount;
  WGPUTextureFormat const* formats;
  size_t presentModeCount;
  WGPUPresentMode const* presentModes;
  size_t alphaModeCount;
  WGPUCompositeAlphaMode const* alphaModes;
} WGPUSurfaceCapabilities;

typedef struct WGPUSurfaceConfiguration {
  WGPUChainedStruct const* nextInChain;
  WGPUDevice device;
  WGPUTextureFormat format;
  WGPUTextureUsage usage;
  // The size must not be zero, so a minimised window has to skip configuring. After a resize,
  // configure again with the new size.
  uint32_t width;
  uint32_t height;
  size_t viewFormatCount;
  WGPUTextureFormat const* viewFormats;
  WGPUCompositeAlphaMode alphaMode;
  WGPUPresentMode presentMode;
} WGPUSurfaceConfiguration;

typedef struct WGPUSurfaceTexture {
  WGPUChainedStruct* nextInChain;
  // Use it only after checking status. The caller holds a reference and releases it once the frame
  // is done.
  WGPUTexture texture;
  WGPUSurfaceGetCurrentTextureStatus status;
} WGPUSurfaceTexture;

// ------------------------------------------------------------- buffers, textures, samplers
typedef struct WGPUBufferDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUBufferUsage usage;
  uint64_t size;
  // Makes the buffer writable at once, without MapWrite usage. The size must then be a multiple of
  // 4, and the buffer must be unmapped before the GPU uses it.
  WGPUBool mappedAtCreation;
} WGPUBufferDescriptor;

typedef struct WGPUTextureDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUTextureUsage usage;
  WGPUTextureDimension dimension;
  WGPUExtent3D size;
  WGPUTextureFormat format;
  // One is the smallest valid value for this and for sampleCount, so a descriptor started from {}
  // needs both set.
  uint32_t mipLevelCount;
  uint32_t sampleCount;
  // Lists extra formats that views may use. They may differ from the texture's own format in being
  // sRGB or not, as with RGBA8Unorm and RGBA8UnormSrgb.
  size_t viewFormatCount;
  WGPUTextureFormat const* viewFormats;
} WGPUTextureDescriptor;

typedef struct WGPUTextureViewDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUTextureFormat format;
  WGPUTextureViewDimension dimension;
  uint32_t baseMipLevel;
  uint32_t mipLevelCount;
  uint32_t baseArrayLayer;
  uint32_t arrayLayerCount;
  WGPUTextureAspect aspect;
  // Zero takes over the usage of the texture.
  WGPUTextureUsage usage;
} WGPUTextureViewDescriptor;

typedef struct WGPUSamplerDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUAddressMode addressModeU;
  WGPUAddressMode addressModeV;
  WGPUAddressMode addressModeW;
  WGPUFilterMode magFilter;
  WGPUFilterMode minFilter;
  WGPUMipmapFilterMode mipmapFilter;
  float lodMinClamp;
  // Left at zero, this pins sampling to the base mip level, however many levels the view has.
  float lodMaxClamp;
  WGPUCompareFunction compare;
  // The standard asks for at least 1, and values above 1 require linear filtering in all three
  // filter fields.
  uint16_t maxAnisotropy;
} WGPUSamplerDescriptor;

typedef struct WGPUTexelCopyBufferLayout {
  uint64_t offset;
  // For copies between buffers and textures this must be a multiple of 256: a row of 100 RGBA8
  // texels is 400 bytes and takes 512. wgpuQueueWriteTexture has no such rule and accepts 400.
  uint32_t bytesPerRow;
  uint32_t rowsPerImage;
} WGPUTexelCopyBufferLayout;

typedef struct WGPUTexelCopyBufferInfo {
  WGPUTexelCopyBufferLayout layout;
  WGPUBuffer buffer;
} WGPUTexelCopyBufferInfo;

typedef struct WGPUTexelCopyTextureInfo {
  WGPUTexture texture;
  // The origin below is counted in texels of this mip level, not of the full-size image.
  uint32_t mipLevel;
  WGPUOrigin3D origin;
  WGPUTextureAspect aspect;
} WGPUTexelCopyTextureInfo;

typedef struct WGPUQuerySetDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUQueryType type;
  uint32_t count;
} WGPUQuerySetDescriptor;

// ---------------------------------------------------------------------- bind groups, layouts
typedef struct WGPUBufferBindingLayout {
  WGPUChainedStruct const* nextInChain;
  WGPUBufferBindingType type;
  // When set, the offset is supplied at wgpuRenderPassEncoderSetBindGroup or its compute twin, so
  // one bind group can serve many records of a buffer.
  WGPUBool hasDynamicOffset;
  // Zero postpones the size check to each draw or dispatch; a real size is checked once, when the
  // bind group is created.
  uint64_t minBindingSize;
} WGPUBufferBindingLayout;

typedef struct WGPUSamplerBindingLayout {
  WGPUChainedStruct const* nextInChain;
  WGPUSamplerBindingType type;
} WGPUSamplerBindingLayout;

typedef struct WGPUTextureBindingLayout {
  WGPUChainedStruct const* nextInChain;
  WGPUTextureSampleType sampleType;
  WGPUTextureViewDimension viewDimension;
  WGPUBool multisampled;
} WGPUTextureBindingLayout;

typedef struct WGPUStorageTextureBindingLayout {
  WGPUChainedStruct const* nextInChain;
  WGPUStorageTextureAccess access;
  WGPUTextureFormat format;
  WGPUTextureViewDimension viewDimension;
} WGPUStorageTextureBindingLayout;

// Exactly one of buffer, sampler, texture, storageTexture is used: start from {} and fill one.
typedef struct WGPUBindGroupLayoutEntry {
  WGPUChainedStruct const* nextInChain;
  uint32_t binding;
  WGPUShaderStage visibility;
  uint32_t bindingArraySize;  // 0: not an array
  WGPUBufferBindingLayout buffer;
  WGPUSamplerBindingLayout sampler;
  WGPUTextureBindingLayout texture;
  WGPUStorageTextureBindingLayout storageTexture;
} WGPUBindGroupLayoutEntry;

typedef struct WGPUBindGroupLayoutDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  size_t entryCount;
  WGPUBindGroupLayoutEntry const* entries;
} WGPUBindGroupLayoutDescriptor;

// Fill in the one resource that matches the layout entry with the same binding number and leave
// the others null.
typedef struct WGPUBindGroupEntry {
  WGPUChainedStruct const* nextInChain;
  uint32_t binding;
  WGPUBuffer buffer;
  // Must be a multiple of the device's minimum offset alignment for the buffer's binding type.
  uint64_t offset;
  uint64_t size;  // WGPU_WHOLE_SIZE: the rest of the buffer
  WGPUSampler sampler;
  WGPUTextureView textureView;
} WGPUBindGroupEntry;

typedef struct WGPUBindGroupDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUBindGroupLayout layout;
  // The entries must match the layout one for one; a missing or additional binding makes the group
  // invalid.
  size_t entryCount;
  WGPUBindGroupEntry const* entries;
} WGPUBindGroupDescriptor;

typedef struct WGPUPipelineLayoutDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  // The position in the array is the group index used in the shader and in the SetBindGroup calls.
  size_t bindGroupLayoutCount;
  WGPUBindGroupLayout const* bindGroupLayouts;
  uint32_t immediateSize;
} WGPUPipelineLayoutDescriptor;

// ------------------------------------------------------------------------------------ shaders
typedef struct WGPUShaderModuleDescriptor {
  WGPUChainedStruct const* nextInChain;  // a WGPUShaderSourceWGSL
  WGPUStringView label;
} WGPUShaderModuleDescriptor;

// Not in the DWARF; every module we compile goes through it.
typedef struct WGPUShaderSourceWGSL {
  WGPUChainedStruct chain;
  WGPUStringView code;
} WGPUShaderSourceWGSL;

// Not in the DWARF; line, column, offset and length were read back from a bad shader.
typedef struct WGPUCompilationMessage {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView message;
  WGPUCompilationMessageType type;
  // Counted from 1; zero means the message points to no particular place in the source.
  uint64_t lineNum;
  uint64_t linePos;
  uint64_t offset;
  uint64_t length;
} WGPUCompilationMessage;

typedef struct WGPUCompilationInfo {
  WGPUChainedStruct const* nextInChain;
  size_t messageCount;
  WGPUCompilationMessage const* messages;
} WGPUCompilationInfo;

// Sets an override constant of the shader when the pipeline is created. A double carries bool,
// i32, u32 and f32 values without loss.
typedef struct WGPUConstantEntry {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView key;
  double value;
} WGPUConstantEntry;

// ---------------------------------------------------------------------------------- pipelines
typedef struct WGPUVertexAttribute {
  WGPUChainedStruct const* nextInChain;
  WGPUVertexFormat format;
  // Counted from the start of one record. A Float32x3 position at 0 puts a Unorm8x4 colour at 12,
  // giving an arrayStride of 16.
  uint64_t offset;
  uint32_t shaderLocation;
} WGPUVertexAttribute;

typedef struct WGPUVertexBufferLayout {
  WGPUChainedStruct const* nextInChain;
  WGPUVertexStepMode stepMode;
  uint64_t arrayStride;
  size_t attributeCount;
  WGPUVertexAttribute const* attributes;
} WGPUVertexBufferLayout;

typedef struct WGPUVertexState {
  WGPUChainedStruct const* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  WGPUConstantEntry const* constants;
  size_t bufferCount;
  WGPUVertexBufferLayout const* buffers;
} WGPUVertexState;

typedef struct WGPUPrimitiveState {
  WGPUChainedStruct const* nextInChain;
  WGPUPrimitiveTopology topology;
  // Set only for strip topologies drawn with indices, and then it must equal the format given to
  // wgpuRenderPassEncoderSetIndexBuffer. For lists it stays Undefined.
  WGPUIndexFormat stripIndexFormat;
  WGPUFrontFace frontFace;
  WGPUCullMode cullMode;
  // Needs the DepthClipControl feature on the device.
  WGPUBool unclippedDepth;
} WGPUPrimitiveState;

typedef struct WGPUStencilFaceState {
  WGPUCompareFunction compare;
  WGPUStencilOperation failOp;
  WGPUStencilOperation depthFailOp;
  WGPUStencilOperation passOp;
} WGPUStencilFaceState;

typedef struct WGPUDepthStencilState {
  WGPUChainedStruct const* nextInChain;
  WGPUTextureFormat format;
  // A struct started from {} holds False, so depth is tested but not written until this is set to
  // True.
  WGPUOptionalBool depthWriteEnabled;
  WGPUCompareFunction depthCompare;
  WGPUStencilFaceState stencilFront;
  WGPUStencilFaceState stencilBack;
  uint32_t stencilReadMask;
  uint32_t stencilWriteMask;
  int32_t depthBias;
  float depthBiasSlopeScale;
  float depthBiasClamp;
} WGPUDepthStencilState;

typedef struct WGPUMultisampleState {
  WGPUChainedStruct const* nextInChain;
  // Must be 1 or 4 and agree with the sample count of the pass attachments.
  uint32_t count;
  // A zero mask discards all samples and nothing appears; 0xFFFFFFFF keeps them all.
  uint32_t mask;
  WGPUBool alphaToCoverageEnabled;
} WGPUMultisampleState;

typedef struct WGPUBlendComponent {
  WGPUBlendOperation operation;
  WGPUBlendFactor srcFactor;
  WGPUBlendFactor dstFactor;
} WGPUBlendComponent;

typedef struct WGPUBlendState {
  WGPUBlendComponent color;
  WGPUBlendComponent alpha;
} WGPUBlendState;

typedef struct WGPUColorTargetState {
  WGPUChainedStruct const* nextInChain;
  WGPUTextureFormat format;
  // Null switches blending off, so the fragment's output replaces the target.
  WGPUBlendState const* blend;
  WGPUColorWriteMask writeMask;
} WGPUColorTargetState;

typedef struct WGPUFragmentState {
  WGPUChainedStruct const* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  WGPUConstantEntry const* constants;
  size_t targetCount;
  WGPUColorTargetState const* targets;
} WGPUFragmentState;

// Target formats, depth format and sample count are baked in here and must match the pass the
// pipeline is used in. A null layout derives one from the shaders, and a null fragment gives a
// depth-only pipeline.
typedef struct WGPURenderPipelineDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUPipelineLayout layout;
  WGPUVertexState vertex;
  WGPUPrimitiveState primitive;
  WGPUDepthStencilState const* depthStencil;
  WGPUMultisampleState multisample;
  WGPUFragmentState const* fragment;
} WGPURenderPipelineDescriptor;

typedef struct WGPUComputeState {
  WGPUChainedStruct const* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  WGPUConstantEntry const* constants;
} WGPUComputeState;

typedef struct WGPUComputePipelineDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUPipelineLayout layout;
  WGPUComputeState compute;
} WGPUComputePipelineDescriptor;

// ----------------------------------------------------------------------- commands and passes
typedef struct WGPUCommandEncoderDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
} WGPUCommandEncoderDescriptor;

typedef struct WGPUCommandBufferDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
} WGPUCommandBufferDescriptor;

// Needs the TimestampQuery feature and a query set of type Timestamp. The two indices must differ.
typedef struct WGPUPassTimestampWrites {
  WGPUChainedStruct const* nextInChain;
  WGPUQuerySet querySet;
  uint32_t beginningOfPassWriteIndex;  // WGPU_QUERY_SET_INDEX_UNDEFINED: none
  uint32_t endOfPassWriteIndex;
} WGPUPassTimestampWrites;

typedef struct WGPURenderPassColorAttachment {
  WGPUChainedStruct const* nextInChain;
  WGPUTextureView view;
  uint32_t depthSlice;  // WGPU_DEPTH_SLICE_UNDEFINED for 2D targets
  // Null unless view is multisampled; the averaged single-sample image is written here at the end
  // of the pass.
  WGPUTextureView resolveTarget;
  WGPULoadOp loadOp;
  WGPUStoreOp storeOp;
  // Used when loadOp is Clear and ignored with Load.
  WGPUColor clearValue;
} WGPURenderPassColorAttachment;

typedef struct WGPURenderPassDepthStencilAttachment {
  WGPUChainedStruct const* nextInChain;
  WGPUTextureView view;
  WGPULoadOp depthLoadOp;
  WGPUStoreOp depthStoreOp;
  float depthClearValue;
  // Read-only depth may also be sampled by shaders in the same pass. The two depth operations must
  // then be Undefined, as there is nothing to load or store.
  WGPUBool depthReadOnly;
  WGPULoadOp stencilLoadOp;
  WGPUStoreOp stencilStoreOp;
  uint32_t stencilClearValue;
  WGPUBool stencilReadOnly;
} WGPURenderPassDepthStencilAttachment;

typedef struct WGPURenderPassDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  size_t colorAttachmentCount;
  WGPURenderPassColorAttachment const* colorAttachments;
  WGPURenderPassDepthStencilAttachment const* depthStencilAttachment;
  WGPUQuerySet occlusionQuerySet;
  WGPUPassTimestampWrites const* timestampWrites;
} WGPURenderPassDescriptor;

typedef struct WGPUComputePassDescriptor {
  WGPUChainedStruct const* nextInChain;
  WGPUStringView label;
  WGPUPassTimestampWrites const* timestampWrites;
} WGPUComputePassDescriptor;

// ---------------------------------------------------------------------------------- functions
// instance
WGPUInstance wgpuCreateInstance(WGPUInstanceDescriptor const* descriptor);
WGPUSurface wgpuInstanceCreateSurface(WGPUInstance instance, WGPUSurfaceDescriptor const* descriptor);
// Returns before the adapter is known. With the AllowProcessEvents mode, keep calling
// wgpuInstanceProcessEvents until the callback has run.
WGPUFuture wgpuInstanceRequestAdapter(WGPUInstance instance, WGPURequestAdapterOptions const* options,
                                      WGPURequestAdapterCallbackInfo callbackInfo);
void wgpuInstanceProcessEvents(WGPUInstance instance);
void wgpuInstanceRelease(WGPUInstance instance);

// adapter
WGPUStatus wgpuAdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo* info);
// Takes the struct by value, so the caller's copy still holds the freed pointers afterwards and
// must not be read.
void wgpuAdapterInfoFreeMembers(WGPUAdapterInfo adapterInfo);
// Set nextInChain before calling, to null if nothing is chained, because the library follows it.
WGPUStatus wgpuAdapterGetLimits(WGPUAdapter adapter, WGPULimits* limits);
WGPUBool wgpuAdapterHasFeature(WGPUAdapter adapter, WGPUFeatureName feature);
WGPUFuture wgpuAdapterRequestDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const* descriptor,
                                    WGPURequestDeviceCallbackInfo callbackInfo);
void wgpuAdapterRelease(WGPUAdapter adapter);

// device
WGPUQueue wgpuDeviceGetQueue(WGPUDevice device);
WGPUBool wgpuDeviceHasFeature(WGPUDevice device, WGPUFeatureName feature);
WGPUBuffer wgpuDeviceCreateBuffer(WGPUDevice device, WGPUBufferDescriptor const* descriptor);
WGPUTexture wgpuDeviceCreateTexture(WGPUDevice device, WGPUTextureDescriptor const* descriptor);
WGPUSampler wgpuDeviceCreateSampler(WGPUDevice device, WGPUSamplerDescriptor const* descriptor);
WGPUBindGroupLayout wgpuDeviceCreateBindGroupLayout(WGPUDevice device,
                                                    WGPUBindGroupLayoutDescriptor const* descriptor);
WGPUBindGroup wgpuDeviceCreateBindGroup(WGPUDevice device, WGPUBindGroupDescriptor const* descriptor);
WGPUPipelineLayout wgpuDeviceCreatePipelineLayout(WGPUDevice device,
                                                  WGPUPipelineLayoutDescriptor const* descriptor);
WGPUShaderModule wgpuDeviceCreateShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const* descriptor);
WGPURenderPipeline wgpuDeviceCreateRenderPipeline(WGPUDevice device,
                                                  WGPURenderPipelineDescriptor const* descriptor);
WGPUComputePipeline wgpuDeviceCreateComputePipeline(WGPUDevice device,
                                                    WGPUComputePipelineDescriptor const* descriptor);
WGPUCommandEncoder wgpuDeviceCreateCommandEncoder(WGPUDevice device,
                                                  WGPUCommandEncoderDescriptor const* descriptor);
WGPUQuerySet wgpuDeviceCreateQuerySet(WGPUDevice device, WGPUQuerySetDescriptor const* descriptor);
// Ends the device at once and makes pending work and mappings finish with an error or
// cancellation. wgpuDeviceRelease gives up the handle and is still needed.
void wgpuDeviceDestroy(WGPUDevice device);
void wgpuDeviceRelease(WGPUDevice device);

// queue
void wgpuQueueSubmit(WGPUQueue queue, size_t commandCount, WGPUCommandBuffer const* commands);
// Copies data before returning, so the caller may reuse its memory. The write lands ahead of the
// next submit: writing one range twice before a submit leaves just the second value for all of its
// commands. Offset and size are multiples of 4.
void wgpuQueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, void const* data,
                          size_t size);
// Needs no 256-byte row alignment and copies the data before returning. dataSize must cover the
// rows described by dataLayout.
void wgpuQueueWriteTexture(WGPUQueue queue, WGPUTexelCopyTextureInfo const* destination, void const* data,
                           size_t dataSize, WGPUTexelCopyBufferLayout const* dataLayout,
                           WGPUExtent3D const* writeSize);
// Reports when the work submitted up to this call has completed; later submissions are not
// covered.
WGPUFuture wgpuQueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo);
void wgpuQueueRelease(WGPUQueue queue);

// surface
WGPUStatus wgpuSurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter,
                                      WGPUSurfaceCapabilities* capabilities);
void wgpuSurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities surfaceCapabilities);
// Replaces the earlier configuration, and a texture obtained under it can no longer be used.
void wgpuSurfaceConfigure(WGPUSurface surface, WGPUSurfaceConfiguration const* config);
// Call once per frame, after configuring. The outcome is in the status member, as there is no
// return value.
void wgpuSurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture* surfaceTexture);
void wgpuSurfacePresent(WGPUSurface surface);  // returns nothing in this build (a WGPUStatus elsewhere)
void wgpuSurfaceRelease(WGPUSurface surface);

// buffer
WGPUFuture wgpuBufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size,
                              WGPUBufferMapCallbackInfo callbackInfo);
// Returns null if the range is not mapped. The offset must be a multiple of 8 and the size a
// multiple of 4, and the pointer dies with wgpuBufferUnmap.
void const* wgpuBufferGetConstMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
// Required before submitting commands that use the buffer, and before mapping it again.
void wgpuBufferUnmap(WGPUBuffer buffer);
uint64_t wgpuBufferGetSize(WGPUBuffer buffer);
// Frees the memory without waiting for other references to go. The handle stays valid for
// wgpuBufferRelease, which must still follow.
void wgpuBufferDestroy(WGPUBuffer buffer);
void wgpuBufferRelease(WGPUBuffer buffer);

// texture, view, sampler
WGPUTextureView wgpuTextureCreateView(WGPUTexture texture, WGPUTextureViewDescriptor const* descriptor);
uint32_t wgpuTextureGetWidth(WGPUTexture texture);
uint32_t wgpuTextureGetHeight(WGPUTexture texture);
void wgpuTextureDestroy(WGPUTexture texture);
void wgpuTextureRelease(WGPUTexture texture);
void wgpuTextureViewRelease(WGPUTextureView textureView);
void wgpuSamplerRelease(WGPUSampler sampler);

// layouts, groups, shaders, pipelines, query sets
void wgpuBindGroupLayoutRelease(WGPUBindGroupLayout bindGroupLayout);
// A bind group keeps its own references to its resources, so their handles may be released before
// it.
void wgpuBindGroupRelease(WGPUBindGroup bindGroup);
void wgpuPipelineLayoutRelease(WGPUPipelineLayout pipelineLayout);
WGPUFuture wgpuShaderModuleGetCompilationInfo(WGPUShaderModule shaderModule,
                                              WGPUCompilationInfoCallbackInfo callbackInfo);
void wgpuShaderModuleRelease(WGPUShaderModule shaderModule);
void wgpuRenderPipelineRelease(WGPURenderPipeline renderPipeline);
void wgpuComputePipelineRelease(WGPUComputePipeline computePipeline);
void wgpuQuerySetRelease(WGPUQuerySet querySet);

// command encoder
WGPURenderPassEncoder wgpuCommandEncoderBeginRenderPass(WGPUCommandEncoder commandEncoder,
                                                        WGPURenderPassDescriptor const* descriptor);
WGPUComputePassEncoder wgpuCommandEncoderBeginComputePass(WGPUCommandEncoder commandEncoder,
                                                          WGPUComputePassDescriptor const* descriptor);
// Source and destination must be different buffers, and the offsets and size multiples of 4.
void wgpuCommandEncoderCopyBufferToBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer source,
                                          uint64_t sourceOffset, WGPUBuffer destination,
                                          uint64_t destinationOffset, uint64_t size);
// The destination layout needs bytesPerRow in multiples of 256, so skip the padding at the end of
// each row when reading the buffer.
void wgpuCommandEncoderCopyTextureToBuffer(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const* source,
                                           WGPUTexelCopyBufferInfo const* destination, WGPUExtent3D const* copySize);
// Writes 8 bytes per query, so a begin and end pair takes 16. The destination needs QueryResolve
// usage and an offset that is a multiple of 256; copy from there to a MapRead buffer to read the
// values.
void wgpuCommandEncoderResolveQuerySet(WGPUCommandEncoder commandEncoder, WGPUQuerySet querySet,
                                       uint32_t firstQuery, uint32_t queryCount, WGPUBuffer destination,
                                       uint64_t destinationOffset);
// Uses up the encoder: it accepts no further commands and only remains to be released.
WGPUCommandBuffer wgpuCommandEncoderFinish(WGPUCommandEncoder commandEncoder,
                                           WGPUCommandBufferDescriptor const* descriptor);
void wgpuCommandEncoderRelease(WGPUCommandEncoder commandEncoder);
void wgpuCommandBufferRelease(WGPUCommandBuffer commandBuffer);

// render pass
void wgpuRenderPassEncoderSetPipeline(WGPURenderPassEncoder renderPassEncoder, WGPURenderPipeline pipeline);
// Pass one offset for each binding declared with hasDynamicOffset, in order of binding number, and
// a count of zero if there are none.
void wgpuRenderPassEncoderSetBindGroup(WGPURenderPassEncoder renderPassEncoder, uint32_t groupIndex,
                                       WGPUBindGroup group, size_t dynamicOffsetCount,
                                       uint32_t const* dynamicOffsets);
void wgpuRenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder renderPassEncoder, uint32_t slot,
                                          WGPUBuffer buffer, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetIndexBuffer(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer buffer,
                                         WGPUIndexFormat format, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetViewport(WGPURenderPassEncoder renderPassEncoder, float x, float y, float width,
                                      float height, float minDepth, float maxDepth);
// The rectangle must lie inside the render target, so clip it first; one reaching outside is an
// error rather than being trimmed.
void wgpuRenderPassEncoderSetScissorRect(WGPURenderPassEncoder renderPassEncoder, uint32_t x, uint32_t y,
                                         uint32_t width, uint32_t height);
// instanceCount is 1 for a plain draw; zero draws nothing.
void wgpuRenderPassEncoderDraw(WGPURenderPassEncoder renderPassEncoder, uint32_t vertexCount,
                               uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance);
// baseVertex is added to each index before the vertex is fetched, so index 5 with base 100 reads
// vertex 105. It is signed and may be negative.
void wgpuRenderPassEncoderDrawIndexed(WGPURenderPassEncoder renderPassEncoder, uint32_t indexCount,
                                      uint32_t instanceCount, uint32_t firstIndex, int32_t baseVertex,
                                      uint32_t firstInstance);
// Must come before wgpuCommandEncoderFinish on the parent. Releasing the pass encoder does not end
// the pass.
void wgpuRenderPassEncoderEnd(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderRelease(WGPURenderPassEncoder renderPassEncoder);

// compute pass
void wgpuComputePassEncoderSetPipeline(WGPUComputePassEncoder computePassEncoder, WGPUComputePipeline pipeline);
void wgpuComputePassEncoderSetBindGroup(WGPUComputePassEncoder computePassEncoder, uint32_t groupIndex,
                                        WGPUBindGroup group, size_t dynamicOffsetCount,
                                        uint32_t const* dynamicOffsets);
// Counts workgroups, not invocations: 100 items with a workgroup size of 64 take 2 groups, and the
// shader has to skip the 28 left over.
void wgpuComputePassEncoderDispatchWorkgroups(WGPUComputePassEncoder computePassEncoder, uint32_t workgroupCountX,
                                              uint32_t workgroupCountY, uint32_t workgroupCountZ);
// Closes the pass and unlocks the parent encoder, so copies of the results can be recorded after
// it.
void wgpuComputePassEncoderEnd(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePassEncoderRelease(WGPUComputePassEncoder computePassEncoder);

#ifdef __cplusplus
}  // extern "C"
#endif
