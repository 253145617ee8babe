// The height-field collider: its surface is the field's triangles, and a wheel rolls across the
// edges between them as over one smooth surface.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "physics_fixture.h"

namespace bg::test {
namespace {

class HeightFieldTest : public PhysicsTest {
 protected:
  // A field of `columns` x `rows` samples over `size`, centred on `position`.
  Object* Field(Vec3 position, Vec3 size, int columns, int rows, std::vector<float> heights) {
    auto field = std::make_unique<HeightField>();
    field->size = size;
    field->columns = columns;
    field->rows = rows;
    field->heights = std::move(heights);
    Object* o = engine.scene().CreateObject("Field");
    o->setPosition(position);
    o->SetActive(false);  // registers once its shape is set
    auto* mesh = o->AddComponent<MeshCollider>();
    mesh->shape = MeshCollider::Shape::HeightField;
    mesh->heightField = field.get();
    o->SetActive(true);
    fields_.push_back(std::move(field));
    return o;
  }

  float GroundAt(float x, float z) {
    RaycastHit hit;
    EXPECT_TRUE(physics->Raycast({x, 50, z}, Vec3::Down(), hit)) << x << ", " << z;
    return hit.point.y;
  }

 private:
  std::vector<std::unique_ptr<HeightField>> fields_;
};

TEST_F(HeightFieldTest, TheSurfaceIsTheFieldSplitAlongOneDiagonal) {
  // 3 x 3 samples over 4 m x 4 m at (10, 1, 0): cells of 2 m, rows from -z, columns from -x.
  Field({10, 1, 0}, {4, 0, 4}, 3, 3, {0, 1, 0, 2, 4, 2, 0, 1, 0});
  struct Case {
    float x, z, height;
  };
  const Case cases[] = {
      {10, 0, 5},         // the middle sample
      {8, -2, 1},         // a corner
      {11, 1, 3},         // centre of the last cell, on its diagonal: between 4 and 0
      {9, -2, 1.5f},      // halfway along the first row
      {9, -1, 3},         // centre of the first cell: on its diagonal, between 0 and 4
      {9.5f, -1, 3.25f},  // off the diagonal: the plane through samples 0, 1 and 4
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GroundAt(c.x, c.z), c.height, 1e-4f) << c.x << ", " << c.z;
}

// Without the edge correction the ball is knocked up by centimetres at each of the 40 edges it
// crosses, and leaves the ground.
TEST_F(HeightFieldTest, ABallRollsAcrossTheTriangleEdgesOfAFlatFieldWithoutAKnock) {
  const int n = 41;
  Field({0, 0, 0}, {20, 0, 20}, n, n, std::vector<float>(n * n, 0.0f));
  const float r = 0.33f;
  Object* ball = Ball("Ball", {-8, r, 0.1f}, r, 2.5f);
  const Vec3 v(10, 0, 3);
  Body(ball).maxAngularVelocity = INFINITY;
  Body(ball).setVelocity(v);
  Body(ball).setAngularVelocity(Cross(Vec3::Up(), v) / r);  // rolling, not sliding
  float low = r, high = r;
  for (int i = 0; i < 75; ++i) {
    Run(1);
    low = std::min(low, ball->position().y);
    high = std::max(high, ball->position().y);
  }
  EXPECT_GT(ball->position().x, 5) << "it rolled across the field";
  EXPECT_GT(low, r - 0.005f);
  EXPECT_LT(high, r + 0.005f);
}

}  // namespace
}  // namespace bg::test
