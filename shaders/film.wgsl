// The film pass: scales the 1278 × 720 target into the window (letterboxed by the renderer's
// scissor) and gives it the look of a film transfer: diffusion and halation around bright
// parts, glow, tone mapping, grade, vignette and grain, and the screen fade.

struct FilmParams {
  imageX: f32,
  imageY: f32,
  imageScale: f32,   // window pixels per canvas pixel
  time: f32,
  diffusion: f32,
  halation: f32,
  glow: f32,
  warmGlow: f32,
  vignette: f32,
  toneMap: f32,
  exposure: f32,
  whitePoint: f32,
  warmTint: f32,
  shadowTone: f32,
  highlightTone: f32,
  saturation: f32,
  grain: f32,
  grainSize: f32,
  glowRadius: f32,
  diffusionRadius: f32,
  screenFade: f32,
  temperature: f32,
  blackPoint: f32,
  contrast: f32,
};

@group(0) @binding(0) var<uniform> film: FilmParams;
@group(0) @binding(1) var frame: texture_2d<f32>;
@group(0) @binding(2) var filmSampler: sampler;

const FILM_CANVAS = vec2f(426.0, 240.0);

struct FilmVaryings {
  @builtin(position) position: vec4f,
};

@vertex
fn vsOut(@builtin(vertex_index) index: u32) -> FilmVaryings {
  let corner = vec2f(f32((index << 1u) & 2u), f32(index & 2u)) * 2.0 - 1.0;
  var out: FilmVaryings;
  out.position = vec4f(corner, 0.0, 1.0);
  return out;
}

// The target's encoding back to linear light (see psx.wgsl).
fn decode(e: vec3f) -> vec3f {
  return e * e * e * 4.0;
}

fn sampleLinear(uv: vec2f) -> vec3f {
  return decode(textureSampleLevel(frame, filmSampler, uv, 0.0).rgb);
}

fn hash3(p: vec3f) -> f32 {
  return fract(sin(dot(p, vec3f(12.9898, 78.233, 37.719))) * 43758.5453);
}

@fragment
fn psOut(v: FilmVaryings) -> @location(0) vec4f {
  let canvasPos = (v.position.xy - vec2f(film.imageX, film.imageY)) / max(film.imageScale, 1e-4);
  let uv = clamp(canvasPos / FILM_CANVAS, vec2f(0.0), vec2f(1.0));
  let texel = 1.0 / FILM_CANVAS;
  var c = sampleLinear(uv);

  // Diffusion (a soft halo at the radius) from eight taps on one ring, and glow (a wider one)
  // from three rings inside its radius: a single ring of taps at the glow radius would lay eight
  // sharp copies of every bright edge around it instead of a blur.
  var near = vec3f(0.0);
  var far = vec3f(0.0);
  let glowRadius = max(film.glowRadius, 1.0);
  for (var i = 0; i < 8; i = i + 1) {
    let a = f32(i) * 0.785398;
    let d = vec2f(cos(a), sin(a));
    near = near + sampleLinear(uv + d * texel * max(film.diffusionRadius, 0.5));
    for (var ring = 1; ring <= 3; ring = ring + 1) {
      // Each ring turned by a third of a step, so no two rings' taps line up.
      let b = a + f32(ring) * 0.261799;
      let r = glowRadius * f32(ring) / 3.0;
      far = far + sampleLinear(uv + vec2f(cos(b), sin(b)) * texel * r);
    }
  }
  near = near / 8.0;
  // Equal weights per ring: the glow thins out with distance from the light, as a bloom does.
  far = far / 24.0;
  c = mix(c, near, clamp(film.diffusion, 0.0, 1.0));
  let bright = max(far - vec3f(0.05), vec3f(0.0));
  c = c + bright * film.glow * 10.0 + bright * vec3f(1.0, 0.55, 0.3) * film.warmGlow;
  // Halation: red light bleeding around highlights, as from the film base.
  c = c + vec3f(1.0, 0.25, 0.1) * max(near.r - 0.08, 0.0) * film.halation;

  c = c * film.exposure;
  if (film.toneMap > 0.5) {
    let w2 = max(film.whitePoint * film.whitePoint, 1e-4);
    c = c * (1.0 + c / w2) / (1.0 + c);
  }

  // Grade: temperature and warm tint, lift and gain, saturation, contrast, black point.
  c = c * vec3f(1.0 + 0.06 * film.temperature + film.warmTint * 0.5, 1.0 + film.warmTint * 0.15,
                1.0 - 0.06 * film.temperature - film.warmTint * 0.3);
  let lum = dot(c, vec3f(0.2126, 0.7152, 0.0722));
  c = c * mix(vec3f(film.shadowTone), vec3f(1.0 + film.highlightTone * 0.25), smoothstep(0.0, 0.6, lum)) ;
  c = mix(vec3f(lum), c, film.saturation);
  c = max(c - vec3f(film.blackPoint), vec3f(0.0));
  c = clamp(c, vec3f(0.0), vec3f(1.0));
  c = mix(c, c * c * (3.0 - 2.0 * c), clamp(film.contrast, 0.0, 1.0));

  let centred = uv - vec2f(0.5);
  c = c * (1.0 - film.vignette * dot(centred, centred) * 2.5);

  let cell = floor(v.position.xy / max(film.grainSize * film.imageScale, 1.0));
  c = c + (hash3(vec3f(cell, floor(film.time * 24.0))) - 0.5) * film.grain;

  c = clamp(c, vec3f(0.0), vec3f(1.0)) * clamp(film.screenFade, 0.0, 1.0);
  return vec4f(pow(c, vec3f(1.0 / 2.2)), 1.0);
}
