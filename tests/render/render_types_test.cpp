/*
 * Registers the render components and assets, then looks up each listed type and field by its
 * string name and compares the field's kind. A missing type or field ends the test, because the
 * lines after it dereference the pointer; a wrong kind is only reported and the loop goes on.
 */
#include <gtest/gtest.h>

#include "platform/render.h"

namespace bg {
namespace {

// Scene files name these types and fields; a typo here would fail every scene load.
TEST(RenderTypes, RegisteredByTheNamesSceneFilesUse) {
  RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  struct Expect {
    const char* type;
    const char* field;
    FieldKind kind;
  };
  const Expect components[] = {
      {"Camera", "fieldOfView", FieldKind::Float},
      {"Camera", "clear", FieldKind::Enum},
      {"MeshRenderer", "mesh", FieldKind::Enum},
      {"MeshRenderer", "material", FieldKind::AssetRef},
      {"MeshRenderer", "castShadows", FieldKind::Bool},
      {"Light", "color", FieldKind::Color},
      {"Light", "shadows", FieldKind::Enum},
  };
  for (const Expect& e : components) {
    const ComponentType* type = ComponentRegistry::Get().Find(e.type);
    ASSERT_NE(type, nullptr) << e.type;
    const FieldDesc* field = type->fields->Find(e.field);
    ASSERT_NE(field, nullptr) << e.type << "." << e.field;
    EXPECT_EQ(field->type->kind, e.kind) << e.type << "." << e.field;
  }
  // Enum values are found by name too: ValueOf returns whether it knows the name and writes the
  // number into torus.
  int torus = -1;
  ASSERT_TRUE(TypeOf<MeshShape>().enumeration->ValueOf("Torus", torus));
  EXPECT_EQ(torus, static_cast<int>(MeshShape::Torus));
  for (const char* asset : {"Material", "SkyMaterial"}) {
    EXPECT_NE(AssetRegistry::Get().Find(asset), nullptr) << asset;
  }
}

}  // namespace
}  // namespace bg
