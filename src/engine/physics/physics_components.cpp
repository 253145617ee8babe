// Field descriptions and the methods of the physics components; the methods act on the Bullet
// records while the component is registered.
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/physics_records.h"
#include "platform/physics.h"

namespace bg {

using detail::BodyRecord;

// ---- field descriptions ----

void PhysicsMaterial::Describe(Fields<PhysicsMaterial>& f) {
  using M = PhysicsMaterial;
  // A bound applies to the field named just before it in the chain, so each friction value needs
  // its own Min.
  f("staticFriction", &M::staticFriction).Min(0)("dynamicFriction", &M::dynamicFriction).Min(0);
  f("bounciness", &M::bounciness).Range(0, 1);
  f("frictionCombine", &M::frictionCombine)("bounceCombine", &M::bounceCombine);
}

void RaycastHit::Describe(Fields<RaycastHit>& f) {
  f("point", &RaycastHit::point)("normal", &RaycastHit::normal)("distance", &RaycastHit::distance)(
      "collider", &RaycastHit::collider);
}

void RigidBody::Describe(Fields<RigidBody>& f) {
  using R = RigidBody;
  // Mass has to stay strictly above zero because Bullet treats a mass of zero as a static body;
  // the two drags may be zero.
  f("mass", &R::mass).Above(0)("drag", &R::drag).Min(0)("angularDrag", &R::angularDrag).Min(0);
  f("useGravity", &R::useGravity)("isKinematic", &R::isKinematic);
  f("maxAngularVelocity", &R::maxAngularVelocity).Min(0);
  // The solver runs this many passes each step: a huge count hangs the game.
  f("solverIterations", &R::solverIterations).Range(1, 255);
  f("constraints", &R::constraints).Range(0, kFreezeAll);
  f("sleepThreshold", &R::sleepThreshold).Min(0)("interpolation", &R::interpolation);
  // Loading writes the stored value directly, without setCenterOfMass, so customCenterOfMass_
  // stays unset here. PhysicsRecordAccess::AdoptSceneCenterOfMass sets that flag afterwards for a
  // non-zero value.
  f("centerOfMass", &R::centerOfMass_);
}

void Collider::Describe(Fields<Collider>& f) {
  f("isTrigger", &Collider::isTrigger)("material", &Collider::material)("center",
                                                                        &Collider::center);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  // Inherit adds the shared Collider fields (isTrigger, material, center) first, so the concrete
  // collider describes just its own.
  f.Inherit<Collider>()("radius", &SphereCollider::radius).Above(0);
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  f.Inherit<Collider>()("size", &BoxCollider::size).Above(0);
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  f.Inherit<Collider>()("radius", &CapsuleCollider::radius).Above(0);
  f("height", &CapsuleCollider::height).Min(0)("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(Fields<MeshCollider>& f) {
  f.Inherit<Collider>()("shape", &MeshCollider::shape)("size", &MeshCollider::size).Above(0);
  f("vertices", &MeshCollider::vertices)("indices", &MeshCollider::indices).Min(0);
  f("heightField", &MeshCollider::heightField)("smoothEdges", &MeshCollider::smoothEdges);
}

// Covers a rule between two fields, which the per-field bounds above cannot express. On failure
// `where` receives the path of the offending field and `error` the message; on success both are
// left untouched.
bool MeshCollider::Validate(const MeshCollider& m, std::string& where, std::string& error) {
  if (m.shape != Shape::HeightField || m.heightField) return true;
  where = "/heightField";
  error = "the HeightField shape needs a HeightField asset";
  return false;
}

void JointDrive::Describe(Fields<JointDrive>& f) {
  f("positionSpring", &JointDrive::positionSpring).Min(0);
  f("positionDamper", &JointDrive::positionDamper).Min(0);
  f("maximumForce", &JointDrive::maximumForce).Min(0);
}

void SoftJointLimit::Describe(Fields<SoftJointLimit>& f) {
  // Angular limits are signed (a low limit below zero), so `limit` takes any number.
  f("limit", &SoftJointLimit::limit)("bounciness", &SoftJointLimit::bounciness).Range(0, 1);
  f("contactDistance", &SoftJointLimit::contactDistance).Min(0);
}

void SoftJointLimitSpring::Describe(Fields<SoftJointLimitSpring>& f) {
  f("spring", &SoftJointLimitSpring::spring).Min(0)("damper", &SoftJointLimitSpring::damper).Min(0);
}

void ConfigurableJoint::Describe(Fields<ConfigurableJoint>& f) {
  using J = ConfigurableJoint;
  f("connectedBody", &J::connectedBody)("anchor", &J::anchor)("axis", &J::axis)(
      "secondaryAxis", &J::secondaryAxis)("autoConfigureConnectedAnchor",
                                          &J::autoConfigureConnectedAnchor)("connectedAnchor",
                                                                            &J::connectedAnchor);
  f("xMotion", &J::xMotion)("yMotion", &J::yMotion)("zMotion", &J::zMotion)(
      "angularXMotion", &J::angularXMotion)("angularYMotion", &J::angularYMotion)(
      "angularZMotion", &J::angularZMotion);
  f("linearLimit", &J::linearLimit)("linearLimitSpring", &J::linearLimitSpring)(
      "lowAngularXLimit", &J::lowAngularXLimit)("highAngularXLimit", &J::highAngularXLimit)(
      "angularYLimit", &J::angularYLimit)("angularZLimit", &J::angularZLimit)(
      "angularXLimitSpring", &J::angularXLimitSpring)("angularYZLimitSpring",
                                                      &J::angularYZLimitSpring);
  f("targetPosition", &J::targetPosition)("targetVelocity", &J::targetVelocity)(
      "xDrive", &J::xDrive)("yDrive", &J::yDrive)("zDrive", &J::zDrive);
  f("targetRotation", &J::targetRotation)("targetAngularVelocity", &J::targetAngularVelocity)(
      "rotationDriveMode", &J::rotationDriveMode)("angularXDrive", &J::angularXDrive)(
      "angularYZDrive", &J::angularYZDrive)("slerpDrive", &J::slerpDrive);
  f("projectionMode", &J::projectionMode)("projectionDistance", &J::projectionDistance).Min(0);
  f("projectionAngle", &J::projectionAngle).Range(0, 180);
  f("configuredInWorldSpace", &J::configuredInWorldSpace)("swapBodies", &J::swapBodies)(
      "enablePreprocessing", &J::enablePreprocessing)("enableCollision", &J::enableCollision);
}

bool ConfigurableJoint::Validate(const ConfigurableJoint& joint, std::string& where,
                                 std::string& error) {
  // Objects are compared, not components, because the joint's own body is the one on the joint's
  // object. A null connectedBody passes: it ties the joint to the world.
  if (!joint.connectedBody || &joint.connectedBody->object() != &joint.object()) return true;
  where = "/connectedBody";
  error = "a joint cannot connect its own body (on \"" + joint.object().name() + "\") to itself";
  return false;
}

// Value types such as LayerPair and JointDrive are not registered here, since they appear as
// fields inside a component. PhysicsMaterial and HeightField go to the asset registry because
// colliders refer to them as assets.
void RegisterPhysicsTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<RigidBody>("RigidBody");
  components.Add<SphereCollider>("SphereCollider");
  components.Add<BoxCollider>("BoxCollider");
  components.Add<CapsuleCollider>("CapsuleCollider");
  components.Add<MeshCollider>("MeshCollider");
  components.Add<ConfigurableJoint>("ConfigurableJoint");
  components.Add<IgnoreLayerCollisions>("IgnoreLayerCollisions");
  assets.Add<PhysicsMaterial>("PhysicsMaterial");
  assets.Add<HeightField>("HeightField");
}

// ---- layer collisions ----

void LayerPair::Describe(Fields<LayerPair>& f) {
  // Layers are numbered 0 to 31, and both ends are allowed.
  f("a", &LayerPair::a).Range(0, 31)("b", &LayerPair::b).Range(0, 31);
}

void IgnoreLayerCollisions::Describe(Fields<IgnoreLayerCollisions>& f) {
  f("pairs", &IgnoreLayerCollisions::pairs);
}

// The pairs are applied once, at creation; this method does not pick up edits made to the list
// later. Without a physics service it does nothing.
void IgnoreLayerCollisions::OnCreate() {
  Physics* physics = engine().services().physics;
  if (!physics) return;
  for (const LayerPair& p : pairs)
    physics->IgnoreLayerCollision(p.a, p.b);
}

// ---- RaycastHit ----

RigidBody* RaycastHit::rigidbody() const {
  // Null has two meanings here: the ray hit nothing, or it hit static geometry that belongs to no
  // body.
  return collider ? collider->attachedRigidbody() : nullptr;
}

// ---- RigidBody ----

namespace {

// May return null when the engine runs without physics, so callers test the result before Add or
// Remove.
Physics* ServiceOf(const Component& c) {
  return c.engine().services().physics;
}

// Set-up may have deferred a rebuild of the body; mass properties are read after it.
const BodyRecord* Settled(const BodyRecord* r) {
  // The flush goes through the owner, so even a const getter can trigger the rebuild. Read the
  // body through the returned record afterwards, not through a btRigidBody reference taken before
  // the call.
  if (r && r->rebuildRequest) r->owner->FlushRebuilds();
  return r;
}

// Bullet applies these per-axis factors to forces but not to velocities set directly, so a frozen
// axis has to be masked here. With a linear factor of (1, 0, 1), a velocity of (3, 5, 2) becomes
// (3, 0, 2).
btVector3 Frozen(const btRigidBody& body, const btVector3& v, bool angular) {
  return v * (angular ? body.getAngularFactor() : body.getLinearFactor());
}

}  // namespace

Vec3 RigidBody::velocity() const {
  return record_ ? ToVec3(record_->body->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  if (!record_) {
    // With no record there is no Bullet body to write to, so the value waits in the component,
    // where the physics layer reaches it through PhysicsRecordAccess.
    velocity_ = v;
    return;
  }
  // One test covers all three components: a NaN or an infinity makes the sum non-finite, and
  // opposite infinities add up to NaN. The body keeps its previous velocity.
  if (!std::isfinite(v.x + v.y + v.z)) {
    record_->owner->ReportOnce(*record_, detail::kNonFiniteVelocity, "non-finite velocity ignored");
    return;
  }
  record_->owner->Touch(*record_);
  btRigidBody& body = *record_->body;
  body.setLinearVelocity(Frozen(body, ToBt(v), false));
  // Bullet does not move a sleeping body, so a non-zero velocity must wake it, while writing zero
  // lets it sleep on. The test uses the requested value, so a velocity along a frozen axis also
  // wakes the body.
  if (v.SqrLength() > 0) body.activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  return record_ ? ToVec3(record_->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  if (!record_) {
    angularVelocity_ = w;
    return;
  }
  if (!std::isfinite(w.x + w.y + w.z)) {
    // This has its own problem bit, so an earlier report about linear velocity does not silence
    // this one.
    record_->owner->ReportOnce(*record_, detail::kNonFiniteAngularVelocity,
                               "non-finite angular velocity ignored");
    return;
  }
  record_->owner->Touch(*record_);
  btRigidBody& body = *record_->body;
  body.setAngularVelocity(Frozen(body, ToBt(w), true));
  if (w.SqrLength() > 0) body.activate(true);
}

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const {
  // The velocity of a point is v + w x r, with r measured from the centre of mass. For v = (1, 0,
  // 0), w = (0, 0, 2) and r = (3, 0, 0) the result is (1, 6, 0).
  if (!record_) return velocity_ + Cross(angularVelocity_, worldPoint - worldCenterOfMass());
  const btRigidBody& body = *Settled(record_)->body;
  // Despite its name, the Bullet call expects an offset from the centre of mass along world axes,
  // so the point is not rotated into the body's frame.
  return ToVec3(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const {
  // Bullet's own body transform sits at the centre of mass, so the object's origin comes from
  // ObjectPose instead.
  return record_ ? ToVec3(record_->ObjectPose().getOrigin()) : object().position();
}

Quat RigidBody::rotation() const {
  return record_ ? ToQuat(record_->ObjectPose().getRotation()) : object().rotation();
}

Vec3 RigidBody::centerOfMass() const {
  return record_ ? Settled(record_)->centerOfMass : centerOfMass_;
}

void RigidBody::setCenterOfMass(Vec3 local) {
  // Equal values alone are no reason to stop: setting (0, 0, 0) on a body that still uses the
  // computed centre must switch it to a chosen one.
  if (customCenterOfMass_ && local == centerOfMass_) return;
  centerOfMass_ = local;
  customCenterOfMass_ = true;
  if (record_) record_->owner->CenterOfMassChanged(*record_);
}

void RigidBody::ResetCenterOfMass() {
  if (!customCenterOfMass_) return;
  // Only the flag is cleared, and the old value stays in centerOfMass_. Setting that same value
  // again still takes effect, because setCenterOfMass checks the flag first.
  customCenterOfMass_ = false;
  if (record_) record_->owner->CenterOfMassChanged(*record_);
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (record_) return ToVec3(Settled(record_)->body->getCenterOfMassPosition());
  // The offset is rotated but not scaled, as the record's centerOfMass is also kept in a frame
  // without scale.
  return object().position() + object().rotation() * centerOfMass_;
}

Vec3 RigidBody::inertiaTensor() const {
  if (!record_) return Vec3();
  const btVector3& inv = Settled(record_)->body->getInvInertiaDiagLocal();
  // Bullet stores inverse inertia, where zero means the axis cannot be turned. Such an axis
  // reports 0 instead of dividing by zero: (0.5, 0, 0.25) gives (2, 0, 4).
  return Vec3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
              inv.z() > 0 ? 1 / inv.z() : 0);
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  // Requests to an unregistered or kinematic body are dropped, not kept for later.
  if (!record_ || record_->kinematic) return;
  record_->owner->Touch(*record_);
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      record_->force += f;
      break;
    case ForceMode::Acceleration:
      // Mass-independent modes are converted with the mass at the time of the call: an
      // acceleration of 3 on a 2 kg body adds a force of 6. Later changes to the mass do not alter
      // what was added.
      record_->force += f * mass;
      break;
    case ForceMode::Impulse:
      record_->impulse += f;
      break;
    case ForceMode::VelocityChange:
      record_->impulse += f * mass;
      break;
  }
}

void RigidBody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!record_ || record_->kinematic) return;
  record_->owner->Touch(*record_);
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      record_->torque += t;
      break;
    case ForceMode::Acceleration:
      // Unlike in AddForce, mass cannot convert this: the matching torque depends on the inertia
      // and orientation, so the request is kept as it is until the step.
      record_->angularAcceleration += t;
      break;
    case ForceMode::Impulse:
      record_->torqueImpulse += t;
      break;
    case ForceMode::VelocityChange:
      record_->angularVelocityChange += t;
      break;
  }
}

void RigidBody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!record_ || record_->kinematic) return;
  const bool massIndependent = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // Mass is multiplied in here and the mode reduced to Force or Impulse, so AddForce does not
  // multiply again and the torque gets a real force. With mass 2, acceleration (0, 3, 0) and a
  // point (1, 0, 0) from the centre, the force is (0, 6, 0) and the torque (0, 0, 6).
  const Vec3 f = massIndependent ? force * mass : force;
  const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const ForceMode asMass = instant ? ForceMode::Impulse : ForceMode::Force;
  AddForce(f, asMass);
  AddTorque(Cross(worldPoint - worldCenterOfMass(), f), asMass);
}

bool RigidBody::IsSleeping() const {
  // A body that is merely about to fall asleep still counts as awake, and an unregistered one is
  // never reported as sleeping.
  return record_ && !record_->body->isActive();
}

void RigidBody::Sleep() {
  if (!record_ || record_->kinematic) return;
  record_->owner->Touch(*record_);
  btRigidBody& body = *record_->body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  // Forcing is needed because Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION, the
  // state WakeUp gives to bodies with a zero sleep threshold.
  body.forceActivationState(ISLAND_SLEEPING);
  // A sleeping body's bound is no longer refreshed, and this one may have moved since.
  if (body.isInWorld()) record_->owner->world().updateSingleAabb(&body);
}

void RigidBody::WakeUp() {
  if (!record_) return;
  record_->owner->Touch(*record_);
  if (record_->body->getActivationState() == ISLAND_SLEEPING) {
    // This must come before activate, which would turn a sleeping body into ACTIVE_TAG and so let
    // one with a zero threshold fall asleep again. Once DISABLE_DEACTIVATION is set, activate
    // leaves it in place and just restarts the sleep timer.
    record_->body->forceActivationState(sleepThreshold > 0 ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  }
  record_->body->activate(true);
}

void RigidBody::OnEnable() {
  if (Physics* p = ServiceOf(*this)) p->Add(*this);
}

void RigidBody::OnDisable() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

// Removal is requested here as well as in OnDisable, so Remove has to cope with a body that has
// already left when both run.
void RigidBody::OnDestroy() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

// ---- Collider ----

RigidBody* Collider::attachedRigidbody() const {
  // A registered collider answers from its record, where a null body means static geometry. Before
  // registration the answer comes from searching the object and its parents.
  if (record_) return record_->body ? record_->body->component : nullptr;
  return object().GetComponentInParent<RigidBody>();
}

void Collider::OnEnable() {
  if (Physics* p = ServiceOf(*this)) p->Add(*this);
}

void Collider::OnDisable() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

void Collider::OnDestroy() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

// ---- ConfigurableJoint ----

void ConfigurableJoint::setAxis(Vec3 primary) {
  axis = primary;
  Reconfigure();
}

void ConfigurableJoint::setSecondaryAxis(Vec3 secondary) {
  secondaryAxis = secondary;
  Reconfigure();
}

void ConfigurableJoint::Reconfigure() {
  // Only a flag is set, so changing both axes in a row asks for one reconfiguration. An
  // unregistered joint needs no flag, because a new JointRecord starts with reconfigure set.
  if (record_) record_->reconfigure = true;
}

void ConfigurableJoint::ReanchorRotation() {
  // Unlike reconfigure, this flag starts out false in a new record, so a call made before
  // registration leaves no trace.
  if (record_) record_->reanchorRotation = true;
}

void ConfigurableJoint::OnEnable() {
  if (Physics* p = ServiceOf(*this)) p->Add(*this);
}

void ConfigurableJoint::OnDisable() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

void ConfigurableJoint::OnDestroy() {
  if (Physics* p = ServiceOf(*this)) p->Remove(*this);
}

}  // namespace bg
