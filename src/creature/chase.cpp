// The moving mode's body motion: the lunge straight at the target, and the chase, which searches
// the walk grid breadth first, picks the floor or (with a clear path overhead) the ceiling as its
// goal, seeks a wall to climb, turns, advances and follows the surface below it with ray casts.
#include <algorithm>
#include <cmath>
#include <deque>

#include "creature/creature_internal.h"

using namespace creature;

namespace {

// Moves and turns the creature's body by changing bodyPoint, bodyUp and bodyForward in the shared
// state. RunLunge stands alone, while RunChase refreshes chasePath through SearchChasePath, steers
// from the nearest path cell, advances, and last corrects height and tilt against the surface its
// rays find. Both turn through RotateBodyAxes. RunChase works on copies of the axes, so they must
// be read again after a turn before later steps use them.
constexpr float cCell = 0.25f;

struct Grid {
  int32_t cols = 0, rows = 0;
  bool Inside(int32_t i, int32_t j) const { return i >= 0 && j >= 0 && i < cols && j < rows; }
  bool Open(int32_t i, int32_t j) const {
    return Inside(i, j) && state.walkable && state.walkable((i + 0.5f) * cCell, (j + 0.5f) * cCell);
  }
};

// Truncates toward zero without overflowing on far-off or non-finite points.
int32_t CellOf(float v, int32_t count) {
  float c = 4 * v;
  // The negated test also catches NaN, which ends in cell 0. Both limits come before the cast
  // because casting an out-of-range float is undefined. With 64 columns, 3.3 m gives 13.2 and cell
  // 13; 20 m gives 80 and is clamped to 63.
  if (!(c > -1e9f)) c = -1e9f;
  if (c > 1e9f) c = 1e9f;
  int64_t i = static_cast<int64_t>(c);
  if (i > count - 1) i = count - 1;
  if (i < 0) i = 0;
  return static_cast<int32_t>(i);
}

// The clamped cell, or the first open cell of growing squares around it (row by row).
void StartCell(const Grid& g, float x, float z, int32_t& ci, int32_t& cj) {
  ci = CellOf(x, g.cols);
  cj = CellOf(z, g.rows);
  if (g.Open(ci, cj)) return;
  // The first open cell in row order wins, not the nearest, so a diagonal neighbour can beat a
  // straight one. If nothing is open within 11 cells (2.75 m), the closed cell is kept.
  for (int32_t r = 1; r <= 11; ++r)
    for (int32_t dj = -r; dj <= r; ++dj)
      for (int32_t di = -r; di <= r; ++di)
        if (g.Open(ci + di, cj + dj)) {
          ci += di;
          cj += dj;
          return;
        }
}

}  // namespace

void SearchChasePath(Vec3 target) {
  // Cleared first, so each early return leaves an empty path; RunChase then heads straight for the
  // target and searches again on its next call.
  chasePath.clear();
  Grid g;
  const float w = 4 * state.walkGridWidth, d = 4 * state.walkGridDepth;
  // Grids under one cell (or absurdly large) have nothing to search.
  if (!(w >= 1) || !(d >= 1) || w > 1e5f || d > 1e5f) return;
  g.cols = static_cast<int32_t>(w);
  g.rows = static_cast<int32_t>(d);
  int32_t si, sj, gi, gj;
  StartCell(g, state.bodyPoint.x, state.bodyPoint.z, si, sj);
  StartCell(g, target.x, target.z, gi, gj);
  const int32_t cols = g.cols;
  // -2 marks an unvisited cell, -1 the start, and any other value is the index of the cell it was
  // reached from.
  std::vector<int32_t> parent(size_t(g.cols) * g.rows, -2);
  std::deque<int32_t> queue;
  const int32_t start = sj * cols + si, goal = gj * cols + gi;
  parent[start] = -1;
  queue.push_back(start);
  // The straight steps must stay first: k >= 4 below identifies the diagonals. Both kinds cost one
  // step, so the path has the fewest steps, not necessarily the least length.
  static const int32_t cSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  while (!queue.empty()) {
    const int32_t cell = queue.front();
    queue.pop_front();
    if (cell == goal) break;
    const int32_t ci = cell % cols, cj = cell / cols;
    for (int k = 0; k < 8; ++k) {
      const int32_t ni = ci + cSteps[k][0], nj = cj + cSteps[k][1];
      if (!g.Inside(ni, nj) || parent[size_t(nj) * cols + ni] != -2 || !g.Open(ni, nj)) continue;
      // A diagonal step may not cut a corner.
      if (k >= 4 && (!g.Open(ni, cj) || !g.Open(ci, nj))) continue;
      // Marked when queued rather than when taken out, so no cell enters the queue twice.
      parent[size_t(nj) * cols + ni] = cell;
      queue.push_back(nj * cols + ni);
    }
  }
  if (parent[goal] == -2) return;
  for (int32_t cell = goal; cell >= 0; cell = parent[cell])
    chasePath.push_back({((cell % cols) + 0.5f) * cCell, 0, ((cell / cols) + 0.5f) * cCell});
  std::reverse(chasePath.begin(), chasePath.end());
}

void RotateBodyAxes(Quat q) {
  CreatureState& s = state;
  s.bodyUp = Normalise(RotateVector(q, s.bodyUp));
  const Vec3 f = RotateVector(q, s.bodyForward);
  // Removing the part along the new up axis stops rounding errors from building up into a skewed
  // basis.
  s.bodyForward = Normalise(Sub(f, Mul(s.bodyUp, Dot(f, s.bodyUp))));
}

namespace creature {

void RunLunge(float dt, Vec3 target) {
  CreatureState& s = state;
  const Vec3 d = Sub(target, s.bodyPoint);
  const float L = Length(d);
  // Moves at 6 m/s but never past the 1.12 m mark: with dt 0.05 the step is 0.3 m from L = 2, but
  // only 0.18 m from L = 1.3.
  if (L > 1.12f) s.bodyPoint = Add(s.bodyPoint, Mul(d, std::min(6 * dt, L - 1.12f) / L));
  // Turns the underside, not the forward axis, toward the target.
  Vec3 from = Mul(s.bodyUp, -1), to = d;
  Quat q;
  RotationToward(q, from, to, 5 * dt);
  RotateBodyAxes(q);
}

void RunChase(float dt, Vec3 target, SceneRayCastFn rayCast) {
  CreatureState& s = state;
  s.replanIn -= dt;
  if (s.replanIn <= 0 || chasePath.empty()) {
    SearchChasePath(target);
    s.replanIn = 0.5f;
  }
  Vec3& P = s.bodyPoint;
  const size_t n = chasePath.size();
  size_t k = 0;
  float lookX = target.x, lookZ = target.z;
  if (n > 0) {
    float best = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      const Vec3 w = chasePath[i];
      const float dist = std::sqrt((w.x - P.x) * (w.x - P.x) + w.y * w.y + (w.z - P.z) * (w.z - P.z));
      if (dist < best) {
        best = dist;
        k = i;
      }
    }
    // Aims four cells past the nearest one, 1 m on a straight run, and at the last cell near the
    // path's end.
    const Vec3 look = chasePath[std::min(k + 4, n - 1)];
    lookX = look.x;
    lookZ = look.z;
  }
  RayHit hit;
  bool clear = true;
  if (k + 1 < n) {
    // Tests up to 12 path segments just under the ceiling goal height. With no segment left, the
    // way counts as clear.
    for (size_t j = k; j < k + 12 && j + 1 < n && clear; ++j) {
      const Vec3 a = chasePath[j], b = chasePath[j + 1];
      const Vec3 seg{b.x - a.x, 0, b.z - a.z};
      const float len = Length(seg);
      if (len > 0.0001f) {
        rayCast(hit, V(a.x, 2.75f, a.z), Mul(seg, 1 / len), len);
        if (hit.hit) clear = false;
      }
    }
  }
  const float h = std::sqrt((target.x - P.x) * (target.x - P.x) + (target.z - P.z) * (target.z - P.z));
  const bool ceiling = h > 0.9f && clear;
  const float goalY = ceiling ? 2.95f : 0.0f;
  const float goalX = h < 0.9f ? target.x : lookX, goalZ = h < 0.9f ? target.z : lookZ;
  Vec3 U = s.bodyUp, F = s.bodyForward;
  Vec3 v{goalX - P.x, goalY - P.y, goalZ - P.z};
  // Keeps only the part of the direction lying in the surface the body is on, so on a level floor
  // the ceiling goal's height has no effect.
  v = Sub(v, Mul(U, Dot(v, U)));

  // Upright on the floor, the body can reach the ceiling only by way of a wall, so the nearest
  // steep surface within 2 m bends the heading toward it.
  if (U.y > 0.7f && h > 2 && ceiling) {
    const Vec3 side = Normalise(Cross(U, F));
    const Vec3 dirs[4] = {Normalise(F), side, Mul(side, -1), Normalise(v)};
    float bestDist = 1e9f;
    Vec3 bestDir{};
    for (const Vec3& dir : dirs) {
      rayCast(hit, P, dir, 2);
      if (hit.hit && std::fabs(hit.normal.y) < 0.5f && hit.distance < bestDist) {
        bestDist = hit.distance;
        bestDir = dir;
      }
    }
    if (bestDist < 2) v = Add(Mul(Normalise(v), 0.4f), Mul(Normalise(bestDir), 0.6f));
  }

  if (Length(v) > 0.001f) {
    v = Normalise(v);
    // The signed angle from F to v about U, limited to 3 rad/s: a quarter turn of 1.57 at dt 0.05
    // is cut to 0.15.
    const float theta = Clamp(std::atan2(Dot(U, Cross(F, v)), Dot(F, v)), -3 * dt, 3 * dt);
    RotateBodyAxes(AxisAngle(Normalise(U), theta));
  }
  U = s.bodyUp;
  F = s.bodyForward;

  // On a wall neither stop applies, so the body keeps moving there.
  const bool stopCeiling = h < 0.6f && U.y < -0.7f;
  const bool stopFloor = h < s.reach && U.y > 0.7f;
  if (!stopCeiling && !stopFloor) P = Add(P, Mul(F, s.chaseSpeed * dt));

  rayCast(hit, P, F, 1.55f);
  // A surface ahead more than about 45 degrees off the current one tilts the up axis toward its
  // normal. The downward ray below then leans toward that surface and can land on it.
  if (hit.hit && Dot(U, hit.normal) < 0.7f) {
    Vec3 from = U, to = hit.normal;
    Quat q;
    RotationToward(q, from, to, 4 * dt);
    RotateBodyAxes(q);
  }
  U = s.bodyUp;
  F = s.bodyForward;
  rayCast(hit, P, Normalise(Mul(U, -1)), 1.9f);
  if (!hit.hit) {
    const float phi = s.chaseSpeed * dt / 1.3f;
    RotateBodyAxes(AxisAngle(Normalise(Cross(U, F)), -phi));
  } else {
    Vec3 from = U, to = hit.normal;
    Quat q;
    RotationToward(q, from, to, 6 * dt);
    RotateBodyAxes(q);
    const Vec3 goal = Add(hit.point, Mul(hit.normal, 1.3f));
    // Closes part of the gap to 1.3 m off the surface, half of it at dt 0.05; the cap at 1
    // prevents overshooting on long frames.
    P = Add(P, Mul(Sub(goal, P), std::min(10 * dt, 1.0f)));
  }
}

}  // namespace creature
