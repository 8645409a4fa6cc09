// The physics world: layers, filters, contact listener, static boxes, slabs, the player capsule
// and the dynamic prop bodies.
#include "world/world.h"

namespace {

struct PhysicsWorld {
  bool exists = false;
  std::vector<DynamicProp> props;
};
PhysicsWorld gPhysics;

}  // namespace

bool InitPhysics() {
  gPhysics.exists = true;
  return true;
}
void ShutdownPhysics() { gPhysics = PhysicsWorld{}; }
bool HasPhysicsWorld() { return gPhysics.exists; }
void AddStaticBox(float, float, float, float, float, float) {}
int AddBoxPropBody(int instance, float x, float y, float z, float, float, float, float, float, float,
                   float, float mass) {
  if (!gPhysics.exists) return -1;
  DynamicProp p;
  p.instance = instance;
  p.mass = mass;
  p.startX = x, p.startY = y, p.startZ = z;
  gPhysics.props.push_back(p);
  return static_cast<int>(gPhysics.props.size()) - 1;
}
int AddHullBody(int instance, float x, float y, float z, float yaw, const std::vector<float>&, float mass) {
  return AddBoxPropBody(instance, x, y, z, yaw, 0, 0, 0, 0, 0, 0, mass);
}
void StepPhysicsFixed() {}
const std::vector<DynamicProp>& DynamicProps() { return gPhysics.props; }
uint32_t PlayerBodyId() { return 0xFFFFFFFFu; }
