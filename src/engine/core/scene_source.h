// Where the engine gets scenes and template instances from. Implemented by the scene loader.
#pragma once

#include <string>
#include <string_view>

namespace bg {

class Object;
class Scene;
class Template;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Fills `scene` from the scene named by `nameOrPath` (a name, a build index as text, or a
  // path to a .json file). Returns false and sets `error` (one line) on failure; the scene is
  // then discarded.
  virtual bool Load(std::string_view nameOrPath, Scene& scene, std::string& error) = 0;
  // Resolves a build index to a scene name; false when there is none, with `whyNot` (when
  // given) saying why in one line (no such index, or what is wrong with the build index).
  virtual bool NameOfIndex(int index, std::string& name, std::string* whyNot = nullptr) const = 0;
  // Whether a scene for `nameOrPath` is there to load (it may still be broken).
  virtual bool Has(std::string_view nameOrPath) const = 0;
  virtual Object* Instantiate(Scene& scene, const Template& t, Object* parent) = 0;
};

}  // namespace bg
