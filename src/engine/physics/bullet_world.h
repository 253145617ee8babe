// Bullet's discrete world with two points inside its step opened up: after collision detection
// (materials are resolved per contact there) and around integration (angular speed limits,
// exact integration of fast spins, joint projection).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace bg {

class BulletWorld : public btDiscreteDynamicsWorld {
 public:
  class StepListener {
   public:
    virtual void BeforeSolve() = 0;
    virtual void BeforeIntegrate(btScalar dt) = 0;
    virtual void AfterIntegrate(btScalar dt) = 0;

   protected:
    ~StepListener() = default;
  };

  BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
              btConstraintSolver* solver, btCollisionConfiguration* configuration,
              StepListener& listener)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
        listener_(listener) {}

 protected:
  void solveConstraints(btContactSolverInfo& info) override {
    listener_.BeforeSolve();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }
  void integrateTransforms(btScalar dt) override {
    listener_.BeforeIntegrate(dt);
    btDiscreteDynamicsWorld::integrateTransforms(dt);
    listener_.AfterIntegrate(dt);
  }

 private:
  StepListener& listener_;
};

}  // namespace bg
