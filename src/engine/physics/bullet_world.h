// Bullet's discrete world with points inside its step opened up: the manifolds of each batch of
// awake islands before the solver takes them (materials are resolved per contact there) and
// around integration (angular speed limits, exact integration of fast spins, joint projection).
// The solver is handed every awake island's bodies, so the listener learns which bodies move
// without looking at the sleeping ones.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace bg {

class BulletWorld : public btDiscreteDynamicsWorld {
 public:
  class StepListener {
   public:
    virtual void BeforeSolve(btCollisionObject** bodies, int bodyCount,
                             btPersistentManifold** manifolds, int count) = 0;
    virtual void BeforeIntegrate(btScalar dt) = 0;
    virtual void AfterIntegrate(btScalar dt) = 0;

   protected:
    ~StepListener() = default;
  };

  // Sees only the manifolds Bullet solves, so that a settled pile's contacts cost nothing here.
  class Solver : public btSequentialImpulseConstraintSolver {
   public:
    explicit Solver(StepListener& listener) : listener_(listener) {}
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override {
      listener_.BeforeSolve(bodies, numBodies, manifolds, numManifolds);
      return btSequentialImpulseConstraintSolver::solveGroup(
          bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
          debugDrawer, dispatcher);
    }

   private:
    StepListener& listener_;
  };

  BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* configuration,
              StepListener& listener)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
        listener_(listener) {}

 protected:
  void integrateTransforms(btScalar dt) override {
    listener_.BeforeIntegrate(dt);
    btDiscreteDynamicsWorld::integrateTransforms(dt);
    listener_.AfterIntegrate(dt);
  }

 private:
  StepListener& listener_;
};

}  // namespace bg
