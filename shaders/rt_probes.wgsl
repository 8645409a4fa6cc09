// Probe update: one workgroup refreshes one probe, one invocation per ray. The program appends
// this text to rt_common.wgsl (group 0, probes read-write) and replaces the rays token with the
// number of rays per probe. Workgroup i refreshes probe (rolling offset + i) modulo the count.
//
// Each ray is a point of a spherical Fibonacci set turned by the frame's random rotation, so that
// successive refreshes look in new directions. A ray that escapes sees the sky; a ray that hits a
// surface returns the light leaving it: its albedo times the direct light of one light picked in
// proportion to its unshadowed contribution (sun and moon included), plus the probes' own light
// at the hit for the further bounces, plus the glow of emissive placements. The radiance is then
// projected onto the six faces of the probe's ambient cube and blended into the stored values.

const rtRays: u32 = RT_RAYS_VALUEu;
// Slots per ray in the workgroup's scratch: six faces and one of statistics.
const rtSlots: u32 = 7u;
// Hit radiance above this is clipped: a single lucky ray must not light a whole probe.
const rtRadianceClip: f32 = 16.0;
// A probe whose rays hit back faces this often sits inside a wall or a piece of furniture.
const rtInsideShare: f32 = 0.25;
// Refreshes after which a probe's history stops growing (it is a float count).
const rtMaxHistory: f32 = 1000.0;

var<workgroup> rtScratch: array<vec4f, 448>;  // rtSlots x rtRays
var<workgroup> rtTotals: array<vec4f, 7>;

fn rtHash(x: u32) -> u32 {
  var h = x * 747796405u + 2891336453u;
  h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
  return (h >> 22u) ^ h;
}

fn rtRandom(state: ptr<function, u32>) -> f32 {
  *state = rtHash(*state);
  return f32(*state >> 8u) * (1.0 / 16777216.0);
}

fn rtRayDirection(k: u32) -> vec3f {
  let n = f32(rtRays);
  let z = 1.0 - (2.0 * f32(k) + 1.0) / n;
  let r = sqrt(max(0.0, 1.0 - z * z));
  let phi = f32(k) * 2.3999632;
  let d = vec3f(r * cos(phi), z, r * sin(phi));
  return normalize(vec3f(dot(rtFrame.rotation[0].xyz, d), dot(rtFrame.rotation[1].xyz, d),
                             dot(rtFrame.rotation[2].xyz, d)));
}

// Unshadowed light of one lamp arriving at p with normal n; direction and distance to it out.
fn rtLampLight(light: RtLight, p: vec3f, n: vec3f, toLight: ptr<function, vec4f>) -> vec3f {
  if (light.enabled == 0u) {
    return vec3f(0.0);
  }
  let v = light.position - p;
  let dist = length(v);
  if (dist >= light.range || dist < 1.0e-4) {
    return vec3f(0.0);
  }
  let l = v / dist;
  let x = dist / max(light.range, 1.0e-4);
  let window = clamp(1.0 - x * x, 0.0, 1.0);
  let falloff = window * window / (1.0 + dist * dist);
  var cone = 1.0;
  if (light.outerCos > -1.5) {
    let c = dot(-l, light.direction);
    let inner = max(light.innerCos, light.outerCos + 1.0e-3);
    let spill = clamp(light.probeExtra, 0.0, 1.0);
    cone = spill + (1.0 - spill) * smoothstep(light.outerCos, inner, c);
  }
  let wrap = max(light.extraA, 0.0);
  let lambert = clamp((dot(n, l) + wrap) / (1.0 + wrap), 0.0, 1.0);
  *toLight = vec4f(l, dist);
  return light.colour * (falloff * cone * lambert);
}

// Unshadowed light of the sun (which = 0) or the moon (1) at normal n; direction out.
fn rtSkyBodyLight(which: u32, n: vec3f, toLight: ptr<function, vec4f>) -> vec3f {
  let dir = rtFrame.sky[which * 2u].xyz;
  let body = rtFrame.sky[which * 2u + 1u];
  if (body.w < 0.5 || dir.y <= 0.0) {
    return vec3f(0.0);
  }
  *toLight = vec4f(dir, 200.0);
  return body.xyz * max(dot(n, dir), 0.0);
}

fn rtLuminance(c: vec3f) -> f32 {
  return dot(c, vec3f(0.2126, 0.7152, 0.0722));
}

// Direct light at a surface point: one source chosen in proportion to its unshadowed
// contribution and tested with one shadow ray, weighted so that the estimate stays unbiased.
fn rtDirectLight(p: vec3f, n: vec3f, rng: ptr<function, u32>) -> vec3f {
  let lampCount = min(min(rtFrame.lightCount, arrayLength(&rtLights)), 32u);
  var total = 0.0;
  var unused: vec4f;
  for (var i = 0u; i < lampCount + 2u; i = i + 1u) {
    var c: vec3f;
    if (i < lampCount) {
      c = rtLampLight(rtLights[i], p, n, &unused);
    } else {
      c = rtSkyBodyLight(i - lampCount, n, &unused);
    }
    total = total + rtLuminance(c);
  }
  if (total <= 1.0e-6) {
    return vec3f(0.0);
  }
  let pick = rtRandom(rng) * total;
  var running = 0.0;
  var chosen = vec3f(0.0);
  var chosenWeight = 0.0;
  var toLight = vec4f(0.0, 1.0, 0.0, 0.0);
  for (var i = 0u; i < lampCount + 2u; i = i + 1u) {
    var dir: vec4f;
    var c: vec3f;
    if (i < lampCount) {
      c = rtLampLight(rtLights[i], p, n, &dir);
    } else {
      c = rtSkyBodyLight(i - lampCount, n, &dir);
    }
    let w = rtLuminance(c);
    if (w <= 0.0) {
      continue;
    }
    chosen = c;
    chosenWeight = w;
    toLight = dir;
    running = running + w;
    if (running >= pick) {
      break;
    }
  }
  if (chosenWeight <= 0.0) {
    return vec3f(0.0);
  }
  let origin = p + n * 0.01;
  let shadow = rtTrace(origin, toLight.xyz, max(toLight.w - 0.03, 0.0), true);
  if (shadow.tri != rtNoHit) {
    return vec3f(0.0);
  }
  return chosen * (total / chosenWeight);
}

// Glow of an emissive placement: the lamps' own lights give it their colour and dimmer (so a
// lamp whose light is out stops glowing); an emissive surface with no light nearby glows evenly.
fn rtEmission(p: vec3f, albedo: vec3f) -> vec3f {
  let lampCount = min(min(rtFrame.lightCount, arrayLength(&rtLights)), 32u);
  var glow = vec3f(0.0);
  var near = false;
  for (var i = 0u; i < lampCount; i = i + 1u) {
    let light = rtLights[i];
    if (distance(light.position, p) < 0.8) {
      near = true;
      if (light.enabled != 0u) {
        glow = glow + light.colour * 0.2;
      }
    }
  }
  if (!near) {
    glow = vec3f(0.8);
  }
  return albedo * glow;
}

struct RtRaySample {
  radiance: vec3f,
  distance: f32,
  backFace: f32,
}

fn rtShadeRay(o: vec3f, d: vec3f, rng: ptr<function, u32>) -> RtRaySample {
  var r: RtRaySample;
  r.backFace = 0.0;
  let hit = rtTrace(o, d, 100.0, false);
  if (hit.tri == rtNoHit) {
    r.radiance = rtSkyRadiance(d) * rtFrame.skyScale;
    r.distance = 100.0;
    return r;
  }
  r.distance = hit.t;
  var n = rtHitNormal(hit);
  if (dot(n, d) > 0.0) {
    // The back of a surface: from a probe inside a closed shape nothing of the room is visible.
    r.backFace = 1.0;
    r.radiance = vec3f(0.0);
    return r;
  }
  let p = o + d * hit.t;
  let albedo = rtHitAlbedo(hit);
  var light = rtDirectLight(p, n, rng) + rtSampleIrradiance(p, n);
  var radiance = albedo * light;
  if ((rtInsts[hit.inst].flags & 1u) != 0u) {
    radiance = radiance + rtEmission(p, albedo);
  }
  r.radiance = min(radiance, vec3f(rtRadianceClip));
  return r;
}

@compute @workgroup_size(RT_RAYS_VALUE)
fn rtProbeUpdate(@builtin(workgroup_id) group: vec3<u32>, @builtin(local_invocation_index) lane: u32) {
  let count = rtFrame.probeCount;
  if (count == 0u || arrayLength(&rtProbes) < count) {
    return;
  }
  let probe = (u32(rtFrame.rollingOffset) + group.x) % count;
  let cx = max(rtFrame.gridCounts.x, 1u);
  let cy = max(rtFrame.gridCounts.y, 1u);
  let cell = vec3u(probe % cx, (probe / cx) % cy, probe / (cx * cy));
  let position = rtProbePosition(cell);

  var rng = rtHash(probe * 9781u + rtFrame.frameCounter * 6271u + lane * 26699u + 1u);
  let d = rtRayDirection(lane);
  let s = rtShadeRay(position, d, &rng);

  // Cosine-weighted projection onto the six faces: for light of the same radiance L from every
  // direction each face then holds L (irradiance / pi).
  let scale = 4.0 / f32(rtRays);
  let axes = array<vec3f, 6>(vec3f(1.0, 0.0, 0.0), vec3f(-1.0, 0.0, 0.0),
                                 vec3f(0.0, 1.0, 0.0), vec3f(0.0, -1.0, 0.0),
                                 vec3f(0.0, 0.0, 1.0), vec3f(0.0, 0.0, -1.0));
  for (var f = 0u; f < 6u; f = f + 1u) {
    let w = max(dot(d, axes[f]), 0.0) * scale;
    rtScratch[f * rtRays + lane] = vec4f(s.radiance * w, 0.0);
  }
  rtScratch[6u * rtRays + lane] = vec4f(s.backFace, s.distance, 1.0, 0.0);
  workgroupBarrier();

  if (lane < rtSlots) {
    var sum = vec4f(0.0);
    for (var k = 0u; k < rtRays; k = k + 1u) {
      sum = sum + rtScratch[lane * rtRays + k];
    }
    rtTotals[lane] = sum;
  }
  workgroupBarrier();

  if (lane == 0u) {
    let history = rtProbes[probe].info.x;
    // A fresh probe takes its first refreshes as a running mean, then settles on the hysteresis.
    let keep = min(clamp(rtFrame.hysteresis, 0.0, 0.999), history / (history + 1.0));
    let stats = rtTotals[6];
    let rays = max(stats.z, 1.0);
    let backShare = stats.x / rays;
    let meanDistance = stats.y / rays;
    let old = rtProbes[probe].info;
    let validity = mix(select(1.0, 0.0, backShare > rtInsideShare), old.z, keep);
    let lookupWeight = 0.02 + 0.98 * validity;
    for (var f = 0u; f < 6u; f = f + 1u) {
      let oldFace = rtProbes[probe].cube[f].xyz;
      rtProbes[probe].cube[f] = vec4f(mix(rtTotals[f].xyz, oldFace, keep), lookupWeight);
    }
    rtProbes[probe].info = vec4f(min(history + 1.0, rtMaxHistory), mix(meanDistance, old.y, keep), validity,
                                 mix(backShare, old.w, keep));
    rtProbes[probe].spare = vec4f(position, f32(rtFrame.frameCounter));
  }
}
