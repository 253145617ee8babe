// Lamps and the headlight: point and spot lights lit per pixel by the night program, on the
// items within their reach.
#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "platform/physics.h"

namespace bg {
namespace {

// Metres over which a lamp fades before the next nearest takes its slot.
constexpr float kLampFade = 10;

float Luminance(Vec3 c) {
  return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

}  // namespace

// Keeps the address, not a copy, so the light must stay alive until MakeNightLights has read it.
// The first spot light with positive intensity wins and later ones are ignored.
void Renderer::AddLight(const Light& light) {
  if (light.intensity <= 0) return;
  if (light.kind == LightType::Point) {
    pointLights_.push_back(&light);
  } else if (light.kind == LightType::Spot && !spotLight_) {
    spotLight_ = &light;
  }
}

Renderer::NightLights Renderer::MakeNightLights(const View& view) {
  NightLights n;
  lampOrder_.clear();
  for (const Light* l : pointLights_) {
    const Vec3 at = RenderTransformOf(l->object()).position;
    lampOrder_.push_back({(at - view.position).Length(), l});
  }
  const std::size_t kept = std::min<std::size_t>(lampOrder_.size(), kLamps);
  // Only the nearest lamps, as many as there are slots, get sorted. The rest stay in no particular
  // order, hence the separate search for the nearest of them.
  std::partial_sort(
      lampOrder_.begin(), lampOrder_.begin() + static_cast<std::ptrdiff_t>(kept), lampOrder_.end(),
      [](const LampDistance& a, const LampDistance& b) { return a.distance < b.distance; });
  // The first lamp left out sets how far the kept ones reach before they fade away.
  float fadeOut = 1e9f;
  if (lampOrder_.size() > kept) {
    auto next = std::min_element(
        lampOrder_.begin() + static_cast<std::ptrdiff_t>(kept), lampOrder_.end(),
        [](const LampDistance& a, const LampDistance& b) { return a.distance < b.distance; });
    fadeOut = next->distance;
  }
  for (std::size_t i = 0; i < kept; ++i) {
    const Light& l = *lampOrder_[i].light;
    // If the first lamp left out is 50 m away, a kept one at 44 m shines at 0.6 of its intensity
    // and one at 50 m not at all, so two lamps trade a slot unseen. When all lamps fit, the huge
    // fadeOut clamps to full weight.
    const float weight = Clamp01((fadeOut - lampOrder_[i].distance) / kLampFade) * l.intensity;
    if (weight <= 0) continue;
    const Vec3 at = RenderTransformOf(l.object()).position;
    // A slot is taken only after the weight test, so used slots have no gaps and the first n.lamps
    // entries are the valid ones.
    const int slot = n.lamps++;
    n.lampPosition[slot][0] = at.x;
    n.lampPosition[slot][1] = at.y;
    n.lampPosition[slot][2] = at.z;
    // The shader multiplies this by the squared distance, so light reaches 0 exactly at the range
    // without a square root. The range must not be 0.
    n.lampPosition[slot][3] = 1 / (l.range * l.range);
    n.lampColor[slot][0] = l.color.r * weight;
    n.lampColor[slot][1] = l.color.g * weight;
    n.lampColor[slot][2] = l.color.b * weight;
    n.lampReach[slot] = l.range;
  }
  if (spotLight_) {
    const Object::WorldTransform at = RenderTransformOf(spotLight_->object());
    n.spot = true;
    n.spotPosition = at.position;
    n.spotDirection = (at.rotation * Vec3::Forward()).Normalized();
    const float k = spotLight_->intensity;
    n.spotColor = {spotLight_->color.r * k, spotLight_->color.g * k, spotLight_->color.b * k};
    n.spotRange = spotLight_->range;
    // spotAngle is the full cone in degrees: 60 gives the cosine of 30 degrees, about 0.866.
    n.spotCosEdge = std::cos(spotLight_->spotAngle * 0.5f * kDegToRad);
  }
  stats_.nightLights = n.lamps + (n.spot ? 1 : 0);
  return n;
}

// Items outside every light's reach take a program without the per-pixel lights.
void Renderer::MarkNightLit(const NightLights& n) {
  for (DrawItem* item : visible_) {
    auto within = [&](Vec3 at, float reach) {
      const float r = reach + item->radius;
      // Sphere against sphere, compared in squares to save the root.
      return (item->centre - at).SqrLength() < r * r;
    };
    // The headlight counts as a whole sphere, not a cone, so items behind it may be marked as
    // well; that costs time but loses no light.
    bool lit = n.spot && Luminance(n.spotColor) > 0 && within(n.spotPosition, n.spotRange);
    for (int i = 0; !lit && i < n.lamps; ++i) {
      const Vec3 at{n.lampPosition[i][0], n.lampPosition[i][1], n.lampPosition[i][2]};
      lit = within(at, n.lampReach[i]);
    }
    item->nightLit = lit;
  }
}

// The program must already be in use, since glUniform calls act on the current one.
void Renderer::SetNightUniforms(const GlProgram& lit, const NightLights& n) {
  // Dark slots: far away, no colour, so that the fixed-length loop adds nothing for them.
  float positions[kLamps][4], colors[kLamps][3];
  for (int i = 0; i < kLamps; ++i) {
    const bool used = i < n.lamps;
    for (int c = 0; c < 4; ++c)
      positions[i][c] = used ? n.lampPosition[i][c] : (c == 3 ? 1.0f : 1e6f);
    for (int c = 0; c < 3; ++c)
      colors[i][c] = used ? n.lampColor[i][c] : 0.0f;
  }
  glUniform4fv(lit.Uniform("uLampPosition"), kLamps, &positions[0][0]);
  glUniform3fv(lit.Uniform("uLampColor"), kLamps, &colors[0][0]);
  // The floor keeps the division finite for a range of 0.
  const float range = std::max(n.spotRange, 1e-3f);
  const Vec3 spotColor = n.spot ? n.spotColor : Vec3{};
  glUniform4f(lit.Uniform("uSpotPosition"), n.spotPosition.x, n.spotPosition.y, n.spotPosition.z,
              1 / (range * range));
  glUniform4f(lit.Uniform("uSpotDirection"), n.spotDirection.x, n.spotDirection.y,
              n.spotDirection.z, n.spotCosEdge);
  // Scales the cone to run from 0 at its edge to 1 on its axis: an edge cosine of 0.866 gives
  // about 7.5. The floor covers very narrow cones, whose cosine nears 1.
  glUniform4f(lit.Uniform("uSpotColor"), spotColor.x, spotColor.y, spotColor.z,
              1 / std::max(1 - n.spotCosEdge, 1e-3f));
}

}  // namespace bg
