// The scene and the overlay in the low-resolution period look. This text follows the probe
// lighting's declarations (group 1) in module "psx"; "sky.wgsl" follows it.
//
// The colour target holds a compressed linear value: enc = (min(colour, cap) / 4)^(1/3), so the
// eight bits spend their steps on the dark end; the film pass undoes it before tone mapping.

struct FrameGlobals {
  cameraPos: vec3f,
  focal: f32,        // canvas pixels
  cosYaw: f32,
  sinYaw: f32,
  cosPitch: f32,
  sinPitch: f32,
  k11_6: f32,
  k116: f32,
  sceneLevel: f32,   // brightness of the scene under the menus
  vertexSnap: f32,   // snapping grid: this many steps per canvas pixel
  time: f32,
  k3: f32,
  peephole: f32,     // 0..1 toward the peephole's fish-eye
  sequenceClock: f32,
};

struct LightBlock {
  posRange: array<vec4f, 8>,
  colourB: array<vec4f, 8>,
  dirOuter: array<vec4f, 8>,
  innerA: array<vec4f, 8>,
  count: u32,
  textureWarp: f32,
  dither: f32,
  colour15: f32,
  lightSteps: f32,
  overbright: f32,
  depthCue: f32,
  zero: u32,
};

struct GpuInstance {
  rows: array<vec4f, 3>,
  tint: vec4f,
  shade: f32,
  kind: i32,         // -1 ordinary, 1 emissive, 2 visitor, 3 visitor emissive
  firstVertex: u32,
  zero: u32,
};

@group(0) @binding(0) var<uniform> globals: FrameGlobals;
@group(0) @binding(1) var<uniform> lightsView: LightBlock;
@group(0) @binding(2) var<uniform> lightsWorld: LightBlock;
@group(0) @binding(3) var<storage, read> instances: array<GpuInstance>;
@group(0) @binding(4) var vram: texture_2d<f32>;

const CANVAS = vec2f(426.0, 240.0);
const NEAR = 0.05;     // m; reversed depth = NEAR / distance, cleared to 0 (infinitely far)
const ENC_RANGE = 4.0;

struct Varyings {
  @builtin(position) clip: vec4f,
  @location(0) uv: vec2f,                                // texels, perspective-correct
  @location(1) @interpolate(linear) uvAffine: vec2f,     // texels, interpolated on screen
  @location(2) worldPos: vec3f,
  @location(3) normal: vec3f,
  @location(4) @interpolate(flat) atlas: vec4u,          // x (flags above bit 11), y, w, h
  @location(5) @interpolate(flat) info: vec4i,           // kind, instance, mode (0 scene, 1 overlay), 0
  @location(6) colour: vec4f,                            // tint (scene) or vertex colour (overlay)
  @location(7) @interpolate(flat) shade: f32,
};

// World to camera space: x right, y up, z forward (the light block's camera space).
fn toCamera(p: vec3f) -> vec3f {
  let d = p - globals.cameraPos;
  let u = d.x * globals.sinYaw + d.z * globals.cosYaw;
  let x = d.x * globals.cosYaw - d.z * globals.sinYaw;
  let y = d.y * globals.cosPitch - u * globals.sinPitch;
  let z = d.y * globals.sinPitch + u * globals.cosPitch;
  return vec3f(x, y, z);
}

// Camera space to clip space on the canvas: the focal length is in canvas pixels, and the
// projected position snaps to a grid of 1 / vertexSnap pixels, the wobble of integer rasterisers.
//
// The peephole's lens blends the pinhole projection toward a paraboloid one: with p the blend,
// clip (x, y) = (1 + p) c.xy and w = c.z + p |c|, so the image radius (1 + p) f sin t / (cos t + p)
// at angle t off the view axis grows with t all the way round, and the centre keeps its scale.
// A lens that divides the projected radius instead folds far-off vertices back into the view,
// and the big triangles of walls and floors then streak across it.
//
// Only vertices in front of the near surface are snapped: the clipper interpolates clip
// coordinates linearly, so a vertex it will cut away must keep its linear position, or the
// triangles that cross the camera plane smear into wedges across the screen.
fn project(c: vec3f) -> vec4f {
  let toNdc = globals.focal / (CANVAS * 0.5);
  let p = clamp(globals.peephole, 0.0, 1.0);
  // Reversed depth z / w: NEAR / c.z without the lens.
  let z = NEAR * (1.0 + p);
  let xy = c.xy * toNdc * (1.0 + p);
  if (c.z <= NEAR) {
    // Behind the near plane: the pinhole's w, below z, so the clipper cuts the vertex away. With
    // the lens's w the room behind the camera would come back in at the edges of the view.
    return vec4f(xy, z, c.z);
  }
  // In front, w > c.z (1 + p) > z: kept.
  let w = c.z + p * length(c);
  let snap = max(globals.vertexSnap, 1.0);
  // Canvas pixels from the centre, snapped, and back to clip space.
  let screen = round(xy / w * (CANVAS * 0.5) * snap) / snap;
  // Clip w stays the lens depth, so the rasteriser divides uv back correctly.
  return vec4f(screen / (CANVAS * 0.5) * w, z, w);
}

@vertex
fn vsScene(@location(0) position: vec3f, @location(1) uv: vec2f, @location(2) normal: vec3f,
           @location(3) atlas: vec4u, @builtin(instance_index) instanceIndex: u32) -> Varyings {
  let inst = instances[instanceIndex];
  let r = inst.rows;
  let world = vec3f(dot(r[0].xyz, position) + r[0].w, dot(r[1].xyz, position) + r[1].w,
                    dot(r[2].xyz, position) + r[2].w);
  let n = vec3f(dot(r[0].xyz, normal), dot(r[1].xyz, normal), dot(r[2].xyz, normal));
  var out: Varyings;
  out.clip = project(toCamera(world));
  out.uv = uv;
  out.uvAffine = uv;
  out.worldPos = world;
  out.normal = n;
  out.atlas = atlas;
  out.info = vec4i(inst.kind, i32(instanceIndex), 0, 0);
  out.colour = inst.tint;
  out.shade = inst.shade;
  return out;
}

@vertex
fn vsOverlay(@location(0) position: vec2f, @location(1) cell: vec2f, @location(2) colour: vec4u,
             @location(3) atlas: vec4u) -> Varyings {
  var out: Varyings;
  let ndc = vec2f(position.x / CANVAS.x * 2.0 - 1.0, 1.0 - position.y / CANVAS.y * 2.0);
  out.clip = vec4f(ndc, 1.0, 1.0);
  out.uv = cell;
  out.uvAffine = cell;
  out.worldPos = vec3f(0.0);
  out.normal = vec3f(0.0, 0.0, -1.0);
  out.atlas = atlas;
  out.info = vec4i(-1, 0, 1, 0);
  // The HUD stores its colours at half value (128 is an untinted white).
  out.colour = vec4f(min(vec3f(colour.rgb) * (2.0 / 255.0), vec3f(1.0)), 1.0);
  out.shade = 0.0;
  return out;
}

fn fetchTexel(atlas: vec4u, uv: vec2f, wrap: bool) -> vec4f {
  let size = max(vec2i(atlas.zw), vec2i(1));
  var t = vec2i(floor(uv));
  if (wrap) {
    t = ((t % size) + size) % size;
  } else {
    t = clamp(t, vec2i(0), size - vec2i(1));
  }
  let origin = vec2i(i32(atlas.x & 0xFFFu), i32(atlas.y));
  return textureLoad(vram, origin + t, 0);
}

fn bayer4(p: vec2u) -> f32 {
  let m = array<f32, 16>(0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  return m[(p.y % 4u) * 4u + (p.x % 4u)] / 16.0 - 0.46875;
}

// Linear colour into the target's encoding, with the period's 15-bit colour and ordered dither
// applied on the 426 × 240 pixel grid (each canvas pixel is 3 × 3 target pixels).
fn encodeTarget(c: vec3f, fragPos: vec2f) -> vec4f {
  let cap = clamp(lightsView.overbright, 1.0, ENC_RANGE);
  var e = pow(clamp(c, vec3f(0.0), vec3f(cap)) / ENC_RANGE, vec3f(1.0 / 3.0));
  let pixel = vec2u(fragPos / 3.0);
  let levels = select(255.0, 31.0, lightsView.colour15 > 0.5);
  e = e + bayer4(pixel) * lightsView.dither / levels;
  e = floor(clamp(e, vec3f(0.0), vec3f(1.0)) * levels + 0.5) / levels;
  return vec4f(e, 1.0);
}

// Overlay colours are display values: store the light that the film pass's default exposure
// (7.55) and tone curve turn back into about that value, so text and cards read as authored.
fn encodeOverlay(display: vec3f) -> vec4f {
  let y = min(pow(clamp(display, vec3f(0.0), vec3f(1.0)), vec3f(2.2)), vec3f(0.95));
  let l = y / (vec3f(1.0) - y) / 7.55;
  return vec4f(pow(l / ENC_RANGE, vec3f(1.0 / 3.0)), 1.0);
}

fn directLight(p: vec3f, n: vec3f) -> vec3f {
  var sum = vec3f(0.0);
  let count = min(lightsWorld.count, 8u);
  for (var i = 0u; i < count; i = i + 1u) {
    let pr = lightsWorld.posRange[i];
    let range = pr.w;
    if (range <= 0.0) {
      continue;
    }
    let toLight = pr.xyz - p;
    let dist = length(toLight);
    if (dist >= range || dist < 1e-4) {
      continue;
    }
    let l = toLight / dist;
    var atten = 1.0 - dist / range;
    atten = atten * atten;
    let cone = lightsWorld.dirOuter[i];
    let inner = lightsWorld.innerA[i].x;
    if (cone.w > -1.5) {
      atten = atten * smoothstep(cone.w, max(inner, cone.w + 1e-3), dot(-l, cone.xyz));
    }
    // Half-Lambert keeps the far side of props from going flat black.
    let wrap = lightsWorld.innerA[i].y;
    let ndl = clamp((dot(n, l) + wrap) / (1.0 + wrap), 0.0, 1.0);
    sum = sum + lightsWorld.colourB[i].xyz * atten * ndl;
  }
  return sum;
}

// Light in a few hard bands, as period hardware lit per vertex into coarse steps.
fn stepLight(light: vec3f) -> vec3f {
  if (lightsView.lightSteps < 0.5) {
    return light;
  }
  let lum = max(max(light.r, light.g), max(light.b, 1e-5));
  let stepped = floor(lum * 6.0 + 0.5) / 6.0;
  return light * (stepped / lum);
}

@fragment
fn fsScene(v: Varyings) -> @location(0) vec4f {
  let uv = mix(v.uv, v.uvAffine, clamp(lightsView.textureWarp, 0.0, 1.0));
  if (v.info.z == 1) {
    // Overlay: the glyph cell's texel, coloured; transparent texels are cut out.
    let t = fetchTexel(v.atlas, uv, false);
    if (t.a < 0.5) {
      discard;
    }
    return encodeOverlay(t.rgb * v.colour.rgb);
  }
  let texel = fetchTexel(v.atlas, uv, true);
  if (texel.a < 0.5) {
    discard;
  }
  let albedo = texel.rgb * texel.rgb;  // atlas texels are display values
  let kind = v.info.x;
  let screenFlag = (v.atlas.x & 0x4000u) != 0u;
  var colour: vec3f;
  if (kind == 1 || kind == 3) {
    colour = albedo * v.colour.rgb;
  } else {
    let n = normalize(v.normal);
    let light = stepLight(directLight(v.worldPos, n) + rtSampleIrradiance(v.worldPos, n) * rtFrame.skyScale);
    colour = albedo * v.colour.rgb * 0.25 * light * v.shade;
    if (screenFlag) {
      colour = colour + albedo * 0.6;
    }
  }
  // Depth cue: the far end of a room sinks into the dark.
  let dist = length(v.worldPos - globals.cameraPos);
  colour = colour * mix(1.0, exp(-dist * 0.22), clamp(lightsView.depthCue, 0.0, 1.0));
  colour = colour * globals.sceneLevel;
  return encodeTarget(colour, v.clip.xy);
}
