// Vectors as a trace writes them: JSON arrays of three numbers.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace bg::testing {

inline double Length(const nlohmann::json& v) {
  return std::hypot(v[0].get<double>(), v[1].get<double>(), v[2].get<double>());
}

inline double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(),
                    a[1].get<double>() - b[1].get<double>(),
                    a[2].get<double>() - b[2].get<double>());
}

// Along the ground (x and z) only.
inline double HorizontalDistance(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(),
                    a[2].get<double>() - b[2].get<double>());
}

}  // namespace bg::testing
