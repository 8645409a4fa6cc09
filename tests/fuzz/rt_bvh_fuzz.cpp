// Any bytes as mesh data (vertices, indices, a placement): registration, the static merge, the
// refit and the instance tree must finish without touching memory they do not own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/render.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  template <class T>
  T Take() {
    T v{};
    if (pos + sizeof(T) <= size) {
      std::memcpy(&v, data + pos, sizeof(T));
      pos += sizeof(T);
    }
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint32_t vertexCount = in.Take<uint8_t>() % 64;
  const uint32_t indexCount = in.Take<uint8_t>() % 96;
  std::vector<float> vertices(size_t(vertexCount) * 8);
  // Small coordinates mostly: a big static triangle is cut into many fragments, which only slows
  // the fuzzer down without reaching new code.
  for (float& f : vertices) f = float(in.Take<int8_t>()) * 0.01f;
  if (in.Take<uint8_t>() == 255 && !vertices.empty()) vertices[0] = in.Take<float>();
  std::vector<uint32_t> indices(indexCount);
  for (uint32_t& i : indices) i = in.Take<uint8_t>();

  rt::RtScene scene;
  const uint32_t texels[4] = {in.Take<uint32_t>(), in.Take<uint32_t>(), in.Take<uint32_t>(), in.Take<uint32_t>()};
  rt::ProbeSubmesh sub;
  sub.vertices = vertices.data();
  sub.vertexCount = vertexCount;
  sub.indices = indices.data();
  sub.indexCount = indexCount;
  sub.texture = rt::AddTexels(scene, texels, 2, 2);
  sub.flags = in.Take<uint8_t>() & 1u;
  const uint32_t mesh = rt::BuildMeshBvh(scene, &sub, 1);

  rt::RtMeshInstance place;
  place.meshId = mesh;
  for (float& r : place.rotation) r = float(in.Take<int8_t>()) / 128.0f;
  for (float& t : place.translation) t = float(in.Take<int8_t>());
  std::vector<rt::RtMeshInstance> places = {place, place};
  places[1].meshId = in.Take<uint8_t>();  // possibly no such mesh
  rt::BuildStaticGeometryBvh(scene, places);

  std::vector<float> positions(size_t(vertexCount) * 3);
  for (float& p : positions) p = float(in.Take<int8_t>()) * 0.1f;
  for (int i = 0; i < 9; ++i) rt::RefitMesh(scene, mesh, positions.data());

  std::vector<rt::BvhNode> top;
  std::vector<rt::RtInstance> insts;
  rt::BuildInstanceTree(scene, places, top, insts);
  return 0;
}
