// Probe lighting: the records shared with the program, ray tracing through the scene's two-level
// BVH, the sky, and the irradiance lookup. Both the renderer's "psx" module and the probe update
// begin with this text. RT_GROUP is replaced by the bind-group index (0 for the update, 1 in the
// renderer) and RT_PROBE_ACCESS by the probe buffer's access mode (read_write for the update,
// read otherwise).
//
// For the renderer's fragment stages:
//   rtSampleIrradiance(p, n) -> vec3f  irradiance / pi at world point p (m) for unit normal n,
//                                      blended from the probes around p (multiply by albedo);
//                                      the ambient sky colour stands in while there is no grid.
//   rtSkyRadiance(d)         -> vec3f  sky radiance along unit direction d (before the sky scale).
//   rtFrame                            the frame's ProbeFrame; in the renderer's copy skyScale is
//                                      light scale x sky intensity (the update's copy holds 1).
// Every global name here begins with "rt", "Rt", "Probe" or "Bvh".

// ---- Records (byte layouts fixed by the program's static_asserts) ----------------------------

struct ProbeFrame {
  sky: array<vec4f, 7>,   // sun dir|0.035, sun colour|up, moon dir|phase, moon colour|visible,
                          // zenith|night, horizon|overcast, ground|hour
  gridOrigin: vec3f,      // m, position of probe (0, 0, 0)
  gridSpacing: f32,       // m between neighbours
  gridCounts: vec3u,
  probeCount: u32,
  lightCount: u32,
  topRoot: u32,           // index in rtNodes of the top-level tree's root
  frameCounter: u32,
  one: u32,
  hysteresis: f32,        // weight of the old value when a probe is refreshed
  raysPerProbe: f32,
  rollingOffset: f32,     // first probe this dispatch refreshes
  skyScale: f32,
  rotation: array<vec4f, 3>,  // rows of this frame's random rotation of the ray set
  ambient: vec3f,         // ambient sky colour
  zero: f32,
};

struct BvhNode {
  bmin: vec3f,
  left: i32,   // inner: left child (right = left + 1); leaf: first primitive
  bmax: vec3f,
  count: i32,  // 0 for an inner node, else primitives in the leaf
};

struct RtTriangle {
  p0: vec3f,
  cutout: u32,  // 1: the texture has see-through texels, test alpha at the hit
  e1: vec3f,
  w1: u32,
  e2: vec3f,
  w2: u32,
};

struct RtShade {
  uv0: vec2f,           // texels of the triangle's texture
  uv1: vec2f,
  uv2: vec2f,
  texelOffset: u32,
  textureSize: u32,     // width | height << 16
  normal: u32,          // octahedral, x low 16 bits
  averageColour: u32,   // RGBA8, red low byte
  w1: u32,
  w2: u32,
};

struct RtInstance {
  worldToObject: array<vec4f, 3>,
  objectToWorld: array<vec4f, 3>,
  rootNode: u32,     // the placed mesh's root in rtNodes
  flags: u32,        // bit 0 emissive, bit 1 creature shown
  pad0: u32,
  pad1: u32,
};

struct RtLight {
  position: vec3f,
  range: f32,
  colour: vec3f,     // x intensity x dimmer
  probeExtra: f32,   // share of the light that spills outside its cone
  direction: vec3f,
  outerCos: f32,     // -2 in both cosines: no cone
  innerCos: f32,
  extraA: f32,       // wrap of the cosine term (soft, room-filling sources such as a screen)
  extraB: f32,
  enabled: u32,
};

// One probe, 128 bytes:
//   cube[0..5]  irradiance / pi arriving at faces turned to +x, -x, +y, -y, +z, -z (rgb); w, the
//               same in all six, is the probe's weight in lookups: 0 before its first refresh,
//               else 0.02 + 0.98 x validity
//   info        x refreshes so far, y mean hit distance (m), z validity (0 inside geometry ..
//               1 in open space), w share of rays that hit back faces
//   spare       xyz the probe's world position (m), w the frame counter of its last refresh
struct Probe {
  cube: array<vec4f, 6>,
  info: vec4f,
  spare: vec4f,
};

@group(RT_GROUP) @binding(0) var<uniform> rtFrame: ProbeFrame;
@group(RT_GROUP) @binding(1) var<storage, read> rtNodes: array<BvhNode>;
@group(RT_GROUP) @binding(2) var<storage, read> rtTris: array<RtTriangle>;
@group(RT_GROUP) @binding(3) var<storage, read> rtShades: array<RtShade>;
@group(RT_GROUP) @binding(4) var<storage, read> rtInsts: array<RtInstance>;
@group(RT_GROUP) @binding(5) var<storage, read> rtLights: array<RtLight>;
@group(RT_GROUP) @binding(6) var<storage, RT_PROBE_ACCESS> rtProbes: array<Probe>;
@group(RT_GROUP) @binding(7) var<storage, read> rtTexels: array<u32>;

const rtNoHit: u32 = 0xFFFFFFFFu;
const rtFar: f32 = 1.0e30;
// Traversal stacks; a deeper tree loses the subtrees that do not fit instead of overrunning.
const rtStackSize: u32 = 40u;
// Upper bound on the nodes one traversal visits, so that a corrupt tree cannot hang the device.
const rtMaxSteps: u32 = 20000u;

// ---- Small helpers --------------------------------------------------------------------------

fn rtUnpackColour(c: u32) -> vec4f {
  return vec4f(f32(c & 255u), f32((c >> 8u) & 255u), f32((c >> 16u) & 255u), f32(c >> 24u)) / 255.0;
}

fn rtDecodeNormal(word: u32) -> vec3f {
  let e = vec2f(f32(word & 65535u), f32(word >> 16u)) / 65535.0 * 2.0 - 1.0;
  var n = vec3f(e.x, e.y, 1.0 - abs(e.x) - abs(e.y));
  if (n.z < 0.0) {
    let s = select(vec2f(-1.0), vec2f(1.0), n.xy >= vec2f(0.0));
    n = vec3f((1.0 - abs(n.yx)) * s, n.z);
  }
  let len = length(n);
  if (len < 1.0e-6) {
    return vec3f(0.0, 1.0, 0.0);
  }
  return n / len;
}

// The texel of a triangle's texture at texel coordinates uv (wrapped), as its RGBA8 word.
fn rtTexelWord(s: RtShade, uv: vec2f) -> u32 {
  let w = s.textureSize & 0xFFFFu;
  let h = s.textureSize >> 16u;
  if (w == 0u || h == 0u) {
    return s.averageColour;
  }
  let iu = i32(floor(uv.x)) % i32(w);
  let iv = i32(floor(uv.y)) % i32(h);
  let x = u32(select(iu, iu + i32(w), iu < 0));
  let y = u32(select(iv, iv + i32(h), iv < 0));
  let index = s.texelOffset + y * w + x;
  if (index >= arrayLength(&rtTexels)) {
    return s.averageColour;
  }
  return rtTexels[index];
}

fn rtShadeUv(s: RtShade, u: f32, v: f32) -> vec2f {
  return s.uv0 * (1.0 - u - v) + s.uv1 * u + s.uv2 * v;
}

// 1 / d with no component left at zero, so that the slab test never divides by zero.
fn rtSafeInverse(d: vec3f) -> vec3f {
  let tiny = 1.0e-9;
  let x = select(d.x, select(tiny, -tiny, d.x < 0.0), abs(d.x) < tiny);
  let y = select(d.y, select(tiny, -tiny, d.y < 0.0), abs(d.y) < tiny);
  let z = select(d.z, select(tiny, -tiny, d.z < 0.0), abs(d.z) < tiny);
  return vec3f(1.0 / x, 1.0 / y, 1.0 / z);
}

// Entry distance of the ray into the node's box, or rtFar when it misses before tMax. A box whose
// min x exceeds its max x is empty (the slab test alone would turn it inside out).
fn rtBoxEntry(n: BvhNode, o: vec3f, inv: vec3f, tMax: f32) -> f32 {
  if (n.bmin.x > n.bmax.x) {
    return rtFar;
  }
  let t0 = (n.bmin - o) * inv;
  let t1 = (n.bmax - o) * inv;
  let tn = min(t0, t1);
  let tf = max(t0, t1);
  let enter = max(max(tn.x, tn.y), max(tn.z, 0.0));
  let leave = min(min(tf.x, tf.y), min(tf.z, tMax));
  if (enter > leave) {
    return rtFar;
  }
  return enter;
}

// ---- Ray tracing ----------------------------------------------------------------------------

struct RtHit {
  t: f32,     // distance along the ray (instance transforms are rigid, so world metres)
  u: f32,     // barycentric weights of corners 1 and 2
  v: f32,
  tri: u32,   // index in rtTris and rtShades; rtNoHit when nothing was hit
  inst: u32,  // index in rtInsts
};

// Möller-Trumbore, both faces. (t, u, v), with t < 0 for a miss.
fn rtHitTriangle(tri: RtTriangle, o: vec3f, d: vec3f, tMax: f32) -> vec3f {
  let p = cross(d, tri.e2);
  let det = dot(tri.e1, p);
  if (abs(det) < 1.0e-12) {
    return vec3f(-1.0, 0.0, 0.0);
  }
  let invDet = 1.0 / det;
  let s = o - tri.p0;
  let u = dot(s, p) * invDet;
  if (u < 0.0 || u > 1.0) {
    return vec3f(-1.0, 0.0, 0.0);
  }
  let q = cross(s, tri.e1);
  let v = dot(d, q) * invDet;
  if (v < 0.0 || u + v > 1.0) {
    return vec3f(-1.0, 0.0, 0.0);
  }
  let t = dot(tri.e2, q) * invDet;
  if (t <= 1.0e-4 || t >= tMax) {
    return vec3f(-1.0, 0.0, 0.0);
  }
  return vec3f(t, u, v);
}

// True when the hit point of a cut-out triangle falls on a see-through texel.
fn rtIsCutAway(triIndex: u32, u: f32, v: f32) -> bool {
  let s = rtShades[triIndex];
  let word = rtTexelWord(s, rtShadeUv(s, u, v));
  return (word >> 24u) < 128u;
}

// Hits in one placed mesh: the nearest one (or with anyHit the first) replaces best when nearer.
fn rtTraceMesh(instIndex: u32, wo: vec3f, wd: vec3f, anyHit: bool, best: ptr<function, RtHit>) {
  let inst = rtInsts[instIndex];
  let m0 = inst.worldToObject[0];
  let m1 = inst.worldToObject[1];
  let m2 = inst.worldToObject[2];
  let o = vec3f(dot(m0.xyz, wo) + m0.w, dot(m1.xyz, wo) + m1.w, dot(m2.xyz, wo) + m2.w);
  let d = vec3f(dot(m0.xyz, wd), dot(m1.xyz, wd), dot(m2.xyz, wd));
  if (dot(d, d) < 1.0e-12) {
    return;  // a singular placement has a zero world-to-object matrix: nothing to hit
  }
  let inv = rtSafeInverse(d);
  let nodeCount = arrayLength(&rtNodes);
  let triCount = arrayLength(&rtTris);

  var stack: array<u32, 40>;
  var stackT: array<f32, 40>;
  stack[0] = inst.rootNode;
  stackT[0] = 0.0;
  var sp = 1u;
  var steps = 0u;
  loop {
    if (sp == 0u || steps >= rtMaxSteps) {
      break;
    }
    steps = steps + 1u;
    sp = sp - 1u;
    let index = stack[sp];
    if (stackT[sp] >= (*best).t || index >= nodeCount) {
      continue;
    }
    let node = rtNodes[index];
    if (node.count > 0) {
      if (rtBoxEntry(node, o, inv, (*best).t) >= rtFar) {
        continue;
      }
      let first = u32(max(node.left, 0));
      let last = min(first + u32(node.count), triCount);
      for (var k = first; k < last; k = k + 1u) {
        let h = rtHitTriangle(rtTris[k], o, d, (*best).t);
        if (h.x < 0.0) {
          continue;
        }
        if (rtTris[k].cutout != 0u && rtIsCutAway(k, h.y, h.z)) {
          continue;
        }
        (*best).t = h.x;
        (*best).u = h.y;
        (*best).v = h.z;
        (*best).tri = k;
        (*best).inst = instIndex;
        if (anyHit) {
          return;
        }
      }
      continue;
    }
    let l = u32(max(node.left, 0));
    if (l + 1u >= nodeCount) {
      continue;
    }
    let tl = rtBoxEntry(rtNodes[l], o, inv, (*best).t);
    let tr = rtBoxEntry(rtNodes[l + 1u], o, inv, (*best).t);
    // Far child first, so that the near one is popped next and shortens the ray early.
    let nearIsLeft = tl <= tr;
    let farIndex = select(l, l + 1u, nearIsLeft);
    let farT = select(tl, tr, nearIsLeft);
    let nearIndex = select(l + 1u, l, nearIsLeft);
    let nearT = select(tr, tl, nearIsLeft);
    if (farT < rtFar && sp < rtStackSize) {
      stack[sp] = farIndex;
      stackT[sp] = farT;
      sp = sp + 1u;
    }
    if (nearT < rtFar && sp < rtStackSize) {
      stack[sp] = nearIndex;
      stackT[sp] = nearT;
      sp = sp + 1u;
    }
  }
}

// The nearest hit of the ray o + t d (d of unit length) with t < tMax over the frame's
// placements. With anyHit the search stops at the first hit and passes through emissive
// placements: their lamps hold the lights that shadow rays are aimed at.
fn rtTrace(o: vec3f, d: vec3f, tMax: f32, anyHit: bool) -> RtHit {
  var best: RtHit;
  best.t = tMax;
  best.tri = rtNoHit;
  best.inst = rtNoHit;
  let nodeCount = arrayLength(&rtNodes);
  let instCount = arrayLength(&rtInsts);
  let inv = rtSafeInverse(d);

  var stack: array<u32, 40>;
  stack[0] = rtFrame.topRoot;
  var sp = 1u;
  var steps = 0u;
  loop {
    if (sp == 0u || steps >= rtMaxSteps) {
      break;
    }
    steps = steps + 1u;
    sp = sp - 1u;
    let index = stack[sp];
    if (index >= nodeCount) {
      continue;
    }
    let node = rtNodes[index];
    if (rtBoxEntry(node, o, inv, best.t) >= rtFar) {
      continue;
    }
    if (node.count > 0) {
      let first = u32(max(node.left, 0));
      let last = min(first + u32(node.count), instCount);
      for (var k = first; k < last; k = k + 1u) {
        if (anyHit && (rtInsts[k].flags & 1u) != 0u) {
          continue;
        }
        rtTraceMesh(k, o, d, anyHit, &best);
        if (anyHit && best.tri != rtNoHit) {
          return best;
        }
      }
      continue;
    }
    let l = u32(max(node.left, 0));
    if (sp + 2u <= rtStackSize) {
      stack[sp] = l + 1u;
      stack[sp + 1u] = l;
      sp = sp + 2u;
    }
  }
  return best;
}

// World-space shading normal at a hit (not yet turned towards the ray).
fn rtHitNormal(hit: RtHit) -> vec3f {
  let n = rtDecodeNormal(rtShades[hit.tri].normal);
  let inst = rtInsts[hit.inst];
  let w = vec3f(dot(inst.objectToWorld[0].xyz, n), dot(inst.objectToWorld[1].xyz, n),
                dot(inst.objectToWorld[2].xyz, n));
  let len = length(w);
  if (len < 1.0e-6) {
    return vec3f(0.0, 1.0, 0.0);
  }
  return w / len;
}

// Surface colour at a hit, from the triangle's own texture.
fn rtHitAlbedo(hit: RtHit) -> vec3f {
  let s = rtShades[hit.tri];
  return rtUnpackColour(rtTexelWord(s, rtShadeUv(s, hit.u, hit.v))).rgb;
}

// ---- Sky --------------------------------------------------------------------------------------

// Sky radiance along a world direction from the frame's sky rows (before the sky scale).
fn rtSkyRadiance(dir: vec3f) -> vec3f {
  let zenith = rtFrame.sky[4].xyz;
  let horizon = rtFrame.sky[5].xyz;
  let ground = rtFrame.sky[6].xyz;
  let up = dir.y;
  var c = mix(horizon, zenith, sqrt(clamp(up, 0.0, 1.0)));
  if (up < 0.0) {
    c = mix(horizon, ground, clamp(-up * 4.0, 0.0, 1.0));
  }
  // Broad glows around sun and moon; their discs are too small for a probe's rays to find, so
  // the probe update lights surfaces with them directly instead.
  let s = max(dot(dir, rtFrame.sky[0].xyz), 0.0);
  c = c + rtFrame.sky[1].xyz * (0.06 * pow(s, 6.0));
  let m = max(dot(dir, rtFrame.sky[2].xyz), 0.0);
  c = c + rtFrame.sky[3].xyz * (0.1 * pow(m, 12.0));
  return max(c, vec3f(0.0));
}

// ---- Probe lookup -----------------------------------------------------------------------------

fn rtProbeIndex(cell: vec3u) -> u32 {
  let n = rtFrame.gridCounts;
  return cell.x + n.x * (cell.y + n.y * cell.z);
}

fn rtProbePosition(cell: vec3u) -> vec3f {
  return rtFrame.gridOrigin + rtFrame.gridSpacing * vec3f(cell);
}

// Irradiance / pi of one probe for unit normal n: the six faces blended by n squared.
fn rtCubeIrradiance(p: Probe, n: vec3f) -> vec3f {
  let n2 = n * n;
  let px = select(p.cube[1].xyz, p.cube[0].xyz, n.x >= 0.0);
  let py = select(p.cube[3].xyz, p.cube[2].xyz, n.y >= 0.0);
  let pz = select(p.cube[5].xyz, p.cube[4].xyz, n.z >= 0.0);
  return n2.x * px + n2.y * py + n2.z * pz;
}

// Irradiance / pi at a world position with unit normal n, blended trilinearly from the eight
// surrounding probes. Probes not refreshed yet take no part; probes inside geometry and probes
// behind the surface count for little, so that light does not leak through a wall from the next
// room. Without a grid (or before any refresh) the ambient sky colour stands in.
fn rtSampleIrradiance(worldPos: vec3f, n: vec3f) -> vec3f {
  let counts = rtFrame.gridCounts;
  if (rtFrame.probeCount == 0u || rtFrame.gridSpacing <= 0.0 || min(counts.x, min(counts.y, counts.z)) < 2u) {
    return rtFrame.ambient * 0.25;
  }
  let total = arrayLength(&rtProbes);
  let invSpacing = 1.0 / rtFrame.gridSpacing;
  let g = clamp((worldPos + n * (0.2 * rtFrame.gridSpacing) - rtFrame.gridOrigin) * invSpacing, vec3f(0.0),
                vec3f(counts - vec3u(1u)));
  let base = min(vec3u(floor(g)), counts - vec3u(2u));
  let t = g - vec3f(base);
  // The point relative to the cell's first probe, in cells; each probe only needs the three
  // faces the normal looks at, whose w carries the probe's weight.
  let rel = rtFrame.gridOrigin * invSpacing + vec3f(base) - worldPos * invSpacing;
  let faces = vec3u(select(1u, 0u, n.x >= 0.0), select(3u, 2u, n.y >= 0.0), select(5u, 4u, n.z >= 0.0));
  let n2 = n * n;
  var sum = vec3f(0.0);
  var weight = 0.0;
  for (var i = 0u; i < 8u; i = i + 1u) {
    let o = vec3u(i & 1u, (i >> 1u) & 1u, (i >> 2u) & 1u);
    let index = rtProbeIndex(base + o);
    if (index >= total) {
      continue;
    }
    let fx = rtProbes[index].cube[faces.x];
    let fy = rtProbes[index].cube[faces.y];
    let fz = rtProbes[index].cube[faces.z];
    let w3 = select(1.0 - t, t, o == vec3u(1u));
    // Probes behind the surface count little (measured in cells, which spares a square root).
    let k = clamp(dot(rel + vec3f(o), n) * 0.5 + 0.5, 0.0, 1.0);
    let w = w3.x * w3.y * w3.z * (k * k + 0.05) * fx.w;
    sum = sum + (n2.x * fx.xyz + n2.y * fy.xyz + n2.z * fz.xyz) * w;
    weight = weight + w;
  }
  if (weight <= 1.0e-6) {
    return rtFrame.ambient * 0.25;
  }
  return sum / weight;
}
