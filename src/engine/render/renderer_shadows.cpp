// The sun's shadow: two cascades fitted to the view, side by side in one depth map, reused while
// nothing they depend on moves.
#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace bg {
namespace {

// Metres a shadow lookup may land beside its caster's sphere: the normal offset and the filter's
// texels, with room to spare.
constexpr float kShadowReach = 1;

}  // namespace

Renderer::ShadowFrame Renderer::FitShadow(const View& view, const Sun& sun, float distance,
                                          int mapSize, int left, const ShadowLayout& layout) const {
  ShadowFrame f;
  f.distance = distance;
  f.mapSize = mapSize;
  f.forward = -sun.towardSun;
  const Vec3 helper = std::fabs(f.forward.y) > 0.99f ? Vec3::Right() : Vec3::Up();
  f.right = Cross(helper, f.forward).Normalized();
  f.up = Cross(f.forward, f.right);
  // Smallest sphere about the view axis holding the frustum slice [0, distance]: its size does
  // not change as the view turns, so the texels stay put.
  const float k2 =
      distance * distance * (view.tanHalfX * view.tanHalfX + view.tanHalfY * view.tanHalfY);
  float along = (distance * distance + k2) / (2 * distance);
  f.halfSize = along;
  if (along > distance) {
    along = distance;
    f.halfSize = std::sqrt(k2);
  }
  Vec3 centre = view.position + (view.rotation * Vec3::Forward()) * along;
  // Snap to whole texels across the light so that shadow edges do not crawl as the camera moves.
  const float texel = 2 * f.halfSize / static_cast<float>(mapSize);
  const float sx = std::floor(Dot(centre, f.right) / texel) * texel;
  const float sy = std::floor(Dot(centre, f.up) / texel) * texel;
  const float sz = Dot(centre, f.forward);
  f.centre = f.right * sx + f.up * sy + f.forward * sz;
  f.behind = f.halfSize + 200;  // casters between the sun and the view volume
  f.lightMatrix =
      OrthoBoxMatrix(f.centre, f.right, f.up, f.forward, f.halfSize, f.behind, f.halfSize);
  // From clip space into the cascade's square of the map.
  const float su = static_cast<float>(mapSize) / static_cast<float>(layout.width());
  const float sv = static_cast<float>(mapSize) / static_cast<float>(layout.height());
  Mat4 bias;
  bias.m[0] = 0.5f * su;
  bias.m[5] = 0.5f * sv;
  bias.m[10] = 0.5f;
  bias.m[12] = 0.5f * su + static_cast<float>(left) / static_cast<float>(layout.width());
  bias.m[13] = 0.5f * sv;
  bias.m[14] = 0.5f;
  f.sampleMatrix = bias * f.lightMatrix;
  return f;
}

void Renderer::CullForShadow(const ShadowFrame& f, std::vector<DrawItem*>& casters) const {
  casters.clear();
  for (const DrawItem& item : items_) {
    if (!item.castShadows) continue;
    const Vec3 d = item.centre - f.centre;
    const float r = item.radius;
    if (std::fabs(Dot(d, f.right)) > f.halfSize + r || std::fabs(Dot(d, f.up)) > f.halfSize + r) {
      continue;
    }
    const float z = Dot(d, f.forward);
    if (z + r < -f.behind || z - r > f.halfSize) continue;
    casters.push_back(const_cast<DrawItem*>(&item));
  }
  auto byBucket = [](const DrawItem* a, const DrawItem* b) {
    return a->coarseBucket < b->coarseBucket;
  };
  std::sort(casters.begin(), casters.end(), byBucket);
}

// Only a receiver that some caster's sphere overlaps across the light can be in shadow; the others
// take the program without the lookup (the map would say lit everywhere on them).
void Renderer::DropUnshadowedReceivers(const ShadowFrame& f) {
  shadowFootprints_.clear();
  for (const DrawItem* c : casters_)
    shadowFootprints_.push_back({Dot(c->centre, f.right), Dot(c->centre, f.up), c->radius});
  for (DrawItem* item : visible_) {
    if (!item->receivesShadow) continue;
    const float x = Dot(item->centre, f.right), y = Dot(item->centre, f.up);
    auto overlaps = [&](const Footprint& c) {
      const float dx = c.x - x, dy = c.y - y, reach = c.radius + item->radius + kShadowReach;
      return dx * dx + dy * dy < reach * reach;
    };
    item->receivesShadow =
        std::any_of(shadowFootprints_.begin(), shadowFootprints_.end(), overlaps);
  }
}

bool Renderer::ShadowMapStale(const Shadows& shadows) const {
  const std::size_t count = casters_.size() + nearCasters_.size();
  if (!(shadows.layout == mapLayout_) || count != mapCasters_.size()) return true;
  const Mat4* frames[2] = {&shadows.far.lightMatrix, &shadows.near.lightMatrix};
  for (int i = 0; i < 2; ++i) {
    if (i == 1 && !shadows.hasNear) break;
    if (!std::equal(std::begin(frames[i]->m), std::end(frames[i]->m),
                    std::begin(mapLightMatrix_[i].m))) {
      return true;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const DrawItem& c = i < casters_.size() ? *casters_[i] : *nearCasters_[i - casters_.size()];
    const CasterKey& k = mapCasters_[i];
    if (c.coarseBucket != k.bucket || c.instance.position != k.position ||
        c.instance.scale != k.scale || c.instance.rotation != k.rotation) {
      return true;
    }
  }
  return false;
}

void Renderer::RememberShadowMap(const Shadows& shadows) {
  mapCasters_.clear();
  for (const auto* list : {&casters_, &nearCasters_}) {
    for (const DrawItem* c : *list) {
      mapCasters_.push_back(
          {c->coarseBucket, c->instance.position, c->instance.scale, c->instance.rotation});
    }
  }
  mapLightMatrix_[0] = shadows.far.lightMatrix;
  mapLightMatrix_[1] = shadows.hasNear ? shadows.near.lightMatrix : Mat4{};
  mapLayout_ = shadows.layout;
}

void Renderer::ShadowPass(const Shadows& shadows) {
  const ShadowLayout& layout = shadows.layout;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.fbo());
  glViewport(0, 0, layout.width(), layout.height());
  glClear(GL_DEPTH_BUFFER_BIT);  // the map's unused corner reads as lit
  // Only faces turned away from the sun go into the map: lit faces then never shadow themselves,
  // and a ground plane facing the sun costs nothing here (filling the whole map is the dearest
  // part of a shadowed frame on software GL).
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(depth_.id());
  const GLint matrix = depth_.Uniform("uLightMatrix");
  // Instances: the visible items first, then the far cascade's casters, then the near one's.
  glViewport(layout.near, 0, layout.far, layout.far);
  glUniformMatrix4fv(matrix, 1, GL_FALSE, shadows.far.lightMatrix.m);
  DrawBuckets(casters_, 0, casters_.size(), &DrawItem::coarseBucket, visible_.size());
  if (shadows.hasNear) {
    glViewport(0, 0, layout.near, layout.near);
    glUniformMatrix4fv(matrix, 1, GL_FALSE, shadows.near.lightMatrix.m);
    DrawBuckets(nearCasters_, 0, nearCasters_.size(), &DrawItem::coarseBucket,
                visible_.size() + casters_.size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

}  // namespace bg
