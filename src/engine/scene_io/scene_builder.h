// Builds objects from scene-file entries (plain objects and template instances) into a scene,
// without running any component callback, and resolves the references between them once every
// object exists. Internal to the scene loader.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene_io/field_json.h"
#include "engine/scene_io/json_document.h"
#include "engine/scene_io/json_template.h"
#include "engine/scene_io/template_edits.h"
#include "platform/engine.h"

namespace bg {

// Assets and templates by name, as the scene being built knows them.
class AssetScope {
 public:
  virtual ~AssetScope() = default;
  // An asset that suits an asset reference of `type`; null with `whyNot` set otherwise.
  virtual Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) = 0;
  // The template an entry's "template" names; null with `whyNot` set otherwise.
  virtual const JsonTemplate* FindTemplate(const std::string& name, std::string& whyNot) = 0;
  // The document of an asset entry's "file" (a path below the content folder), with the path it
  // was read from; null with `whyNot` set when there is none. Throws SceneError when it is broken.
  virtual std::shared_ptr<const nlohmann::json> AssetFile(const std::string& name,
                                                          std::string& path, std::string& whyNot);
};

class SceneBuilder final : public ReferenceSink {
 public:
  // Objects nested deeper than this in one tree (templates included) fail the load.
  static constexpr int kMaxDepth = 256;
  // Largest factor of an object's "scale", either sign.
  static constexpr float kMaxScale = 1e5f;

  struct Options {
    // A path that names no object leaves the reference null instead of failing (templates
    // instantiated at run time, whose scene paths were checked when the scene loaded).
    bool lenientReferences = false;
  };

  // New objects go into `target`; paths starting with "/" and scene-level paths are looked up
  // among the roots of `lookup`.
  SceneBuilder(Scene& target, const Scene& lookup, AssetScope& assets, Options options);

  // An entry of a scene's "objects" (or a child); throws SceneError.
  Object* Build(const nlohmann::json& entry, const std::string& file, const std::string& pointer,
                Object* parent);
  // A template's own tree, as Engine::Instantiate makes it; throws SceneError.
  Object* BuildTemplate(const JsonTemplate& t, Object* parent);
  // The fields of an asset entry ("type" and "name" are the caller's).
  void ReadAsset(Asset& asset, const RecordDesc& fields, const nlohmann::json& entry,
                 const std::string& file, const std::string& pointer);
  // Resolves every reference met so far; throws SceneError unless lenient.
  void ResolveReferences();
  // Every required reference of what was built is set; throws SceneError otherwise.
  void CheckRequired() const;
  // Every record built passes its type's Validate (see fields.h); throws SceneError otherwise.
  void Validate() const;
  // The first object made (the root of a template instance), or null.
  Object* firstCreated() const { return firstCreated_; }

  void Forget(const std::string& pointer) override;
  void Defer(const TypeDesc& type, void* field, const std::string& path,
             const std::string& pointer) override;
  Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) override;

 private:
  struct PendingRef {
    const TypeDesc* type;
    void* field;
    std::string path;
    int frame;  // template instance the path is relative to; -1: the scene roots
    std::string file;
    const JsonPath* record;  // where the owner's record was read
    const void* owner;
    std::string slot;  // pointer below the owner's record
    bool live = true;  // false once an override rewrote the field
  };
  // A template instance under construction: relative paths start at its root.
  struct Frame {
    Object* root = nullptr;
    std::string templateName;
    TemplateEdits* edits = nullptr;
  };
  // Where an object of an edited template sits: its path in the template (null for an added
  // object) and in the edited tree.
  struct EditPath {
    const std::string* templatePath;
    std::string path;
  };
  // Where a template instance placed by the scene file was written: required references
  // missing inside it are reported there (that is where overrides would set them).
  struct Site {
    std::string file;
    const JsonPath* at;
    Object* root = nullptr;
  };
  struct Built {
    void* owner;
    const RecordDesc* record;
    std::string file;
    const JsonPath* at;
    int site;  // index in sites_, or -1
    const Object* object;
    std::string typeName;
  };

  // Every JsonPath handed to the Build functions is kept (see Keep): what is built refers to it.
  Object* BuildEntry(const nlohmann::json& entry, const std::string& file, const JsonPath& at,
                     Object* parent);
  Object* BuildPlain(const nlohmann::json& entry, const std::string& file, const JsonPath& at,
                     Object* parent, const std::string& defaultName,
                     const EditPath* edit = nullptr);
  void BuildEditedChildren(TemplateEdits& edits, Object& o, const nlohmann::json& children,
                           const std::string& file, const JsonPath& at, const EditPath& edit);
  void BuildPlaced(TemplateEdits& edits, TemplateEdits::Placement& p, Object& parent,
                   const std::string& parentPath);
  void PlaceAround(TemplateEdits& edits, Object& parent, const std::string& parentPath,
                   const std::string& sibling, TemplateEdits::Side side);
  void ApplyObjectOverrides(Object& root, const nlohmann::json& objects, const std::string& file,
                            const JsonPath& at, const std::string& templateName);
  Object* BuildInstance(const nlohmann::json& entry, const std::string& file, const JsonPath& at,
                        Object* parent);
  Object* BuildBody(const TemplateDef& def, Object* parent, int& frame);
  void BuildComponent(Object& o, const nlohmann::json& entry, const std::string& file,
                      const JsonPath& at);
  void ApplyObjectProperties(Object& o, const nlohmann::json& entry, const std::string& file,
                             const JsonPath& at);
  void ApplyOverrides(Object& root, const nlohmann::json& overrides, const std::string& file,
                      const JsonPath& at, int frame);
  void ReadRecordInto(void* owner, const RecordDesc& record, const nlohmann::json& value,
                      const std::string& file, const JsonPath& at,
                      std::initializer_list<std::string_view> ignoredKeys);
  Object* ResolvePath(const PendingRef& ref, std::string& whyNot) const;
  // `path` below `parent` (null: the roots of the lookup scene), through the name index.
  // A segment naming two siblings sets `twins` (the first two) unless references are lenient.
  struct Twins {
    Object* first = nullptr;
    Object* second = nullptr;
  };
  Object* Lookup(const Object* parent, std::string_view path, Twins& twins) const;
  const Twins* ChildNamed(const Object* parent, std::string_view name) const;
  std::string Ambiguity(const PendingRef& ref, const Twins& twins) const;
  const std::string& KeepFile(const std::string& file);
  void Note(Object* o);
  std::string RequiredPointer(const Built& b) const;
  const JsonPath& Keep(const JsonPath& path);
  const JsonPath& KeepWhole(std::string pointer);

  Scene& target_;
  const Scene& lookup_;
  AssetScope& assets_;
  Options options_;
  std::vector<PendingRef> pending_;
  std::vector<Frame> frames_;
  std::vector<Site> sites_;
  std::vector<Built> built_;
  std::vector<const TemplateDef*> instantiating_;
  std::vector<std::unique_ptr<TemplateEdits>> edits_;
  TemplateEdits* nextEdits_ = nullptr;  // for the template body about to be built
  int frame_ = -1;
  int site_ = -1;
  Object* firstCreated_ = nullptr;
  int depth_ = 0;
  // Where the objects and records built were read; deques keep addresses stable.
  std::deque<JsonPath> paths_;
  std::deque<std::string> wholePointers_;
  // The record being read.
  const void* owner_ = nullptr;
  std::string ownerFile_;
  const JsonPath* ownerPath_ = nullptr;
  bool overriding_ = false;
  // Pending references by owner, so that an override forgets in time linear in its own refs.
  std::unordered_multimap<const void*, std::size_t> pendingOf_;
  // Children by name, per parent, built while references resolve (linear in the objects).
  mutable std::unordered_map<const Object*, std::unordered_map<std::string_view, Twins>> names_;
  // Where each object built was written, to name both candidates of an ambiguous path.
  struct Origin {
    const std::string* file;
    const JsonPath* at;
  };
  std::unordered_map<const Object*, Origin> origins_;
  std::deque<std::string> files_;
  std::vector<std::shared_ptr<const nlohmann::json>> assetFiles_;  // what the assets were read from
};

// Finds `path` ("A/B", no leading '/') below `base`; destroyed objects are skipped.
Object* FindBelow(const Object& base, std::string_view path);

}  // namespace bg
