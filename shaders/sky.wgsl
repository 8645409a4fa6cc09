// The sky behind the flat's windows: one triangle over the whole target at the far depth,
// coloured by the time of day from the probe frame (zenith, horizon, ground, sun and moon).

struct SkyVaryings {
  @builtin(position) clip: vec4f,
  @location(0) canvas: vec2f,  // canvas pixels relative to the centre, y up
};

@vertex
fn vsSky(@builtin(vertex_index) index: u32) -> SkyVaryings {
  let corner = vec2f(f32((index << 1u) & 2u), f32(index & 2u)) * 2.0 - 1.0;
  var out: SkyVaryings;
  out.clip = vec4f(corner, 0.0, 1.0);
  out.canvas = corner * CANVAS * 0.5;
  return out;
}

// The world direction through a canvas position: the inverse of project()'s lens (a unit
// direction d whose image is the canvas position), then of the camera turn in toCamera.
fn skyDirection(canvas: vec2f) -> vec3f {
  let p = clamp(globals.peephole, 0.0, 1.0);
  let f = (1.0 + p) * globals.focal;
  // canvas = f d.xy / (d.z + p): with q = (d.z + p) / f, d = (canvas q, f q - p), |d| = 1.
  let s2 = dot(canvas, canvas);
  let q = (p * f + sqrt(max(p * p * f * f + (s2 + f * f) * (1.0 - p * p), 0.0))) / (s2 + f * f);
  let c = vec3f(canvas * q, f * q - p);
  let y = c.y * globals.cosPitch + c.z * globals.sinPitch;
  let u = -c.y * globals.sinPitch + c.z * globals.cosPitch;
  let x = c.x * globals.cosYaw + u * globals.sinYaw;
  let z = -c.x * globals.sinYaw + u * globals.cosYaw;
  return normalize(vec3f(x, y, z));
}

fn skyHash(p: vec2f) -> f32 {
  return fract(sin(dot(p, vec2f(12.9898, 78.233))) * 43758.5453);
}

@fragment
fn fsSky(v: SkyVaryings) -> @location(0) vec4f {
  let dir = skyDirection(v.canvas);
  var c = rtSkyRadiance(dir);
  let sun = rtFrame.sky[0];
  let moon = rtFrame.sky[2];
  // Discs: the sun's w is its angular radius; the moon is drawn a little larger and softer.
  let sunCos = cos(sun.w);
  c = c + rtFrame.sky[1].xyz * smoothstep(sunCos - 0.002, sunCos, dot(dir, normalize(sun.xyz + vec3f(1e-6))));
  if (rtFrame.sky[3].w > 0.5) {
    c = c + rtFrame.sky[3].xyz * 6.0 * smoothstep(0.9985, 0.9992, dot(dir, normalize(moon.xyz + vec3f(1e-6))));
  }
  // A few stars while it is night and the sky is clear.
  let night = rtFrame.sky[4].w;
  if (night > 0.05 && dir.y > 0.0) {
    let cell = floor(dir.xz / max(dir.y, 0.05) * 60.0);
    let star = step(0.997, skyHash(cell));
    c = c + vec3f(star * night * 0.05 * (0.5 + 0.5 * sin(globals.time * 3.0 + skyHash(cell + 1.0) * 40.0)));
  }
  let scale = select(rtFrame.skyScale, 1.0, rtFrame.skyScale <= 0.0);
  return encodeTarget(c * scale * 0.05 * globals.sceneLevel, v.clip.xy);
}
