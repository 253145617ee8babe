// A grid of heights over a rectangle, shared by the collider and the renderer that show the same
// ground (MeshCollider and MeshRenderer with the "HeightField" shape).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class HeightField : public Asset {
 public:
  // x and z extents in metres, centred on the object that shows the field; y is unused.
  Vec3 size{10, 0, 10};
  int columns = 2;             // samples along x, at least 2
  int rows = 2;                // samples along z, at least 2
  std::vector<float> heights;  // metres, rows * columns: row by row from -z, each from -x

  static void Describe(Fields<HeightField>& f) {
    f("size", &HeightField::size).Min(0)("columns", &HeightField::columns).Min(2);
    f("rows", &HeightField::rows).Min(2)("heights", &HeightField::heights);
  }
  static bool Validate(const HeightField& h, std::string& where, std::string& error) {
    const std::size_t wanted = static_cast<std::size_t>(h.columns) * h.rows;
    if (h.heights.size() == wanted) return true;
    where = "/heights";
    error = "expected " + std::to_string(wanted) + " heights (columns * rows), got " +
            std::to_string(h.heights.size());
    return false;
  }

  // The sample at (column, row) in the showing object's local coordinates.
  Vec3 Vertex(int column, int row) const {
    const float x = size.x * (static_cast<float>(column) / static_cast<float>(columns - 1) - 0.5f);
    const float z = size.z * (static_cast<float>(row) / static_cast<float>(rows - 1) - 0.5f);
    return {x, heights[static_cast<std::size_t>(row) * columns + column], z};
  }
  bool complete() const {
    return columns >= 2 && rows >= 2 && heights.size() == static_cast<std::size_t>(columns) * rows;
  }
};

}  // namespace bg
