/*
 * Checks the rule for names in the component and asset registries: repeating an identical
 * registration changes nothing, while reusing a name for something different ends the process with
 * a message. Both registries are reached through a static Get and outlive the single test, so the
 * names here carry their own prefix.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace bg {
namespace {

struct First : Component {
  static void Describe(Fields<First>&) {}
};
struct Second : Component {
  static void Describe(Fields<Second>&) {}
};
struct FirstAsset : Asset {
  static void Describe(Fields<FirstAsset>&) {}
};
struct SecondAsset : Asset {
  static void Describe(Fields<SecondAsset>&) {}
};

TEST(RegistryTest, RegisteringTheSameTypeAgainFindsTheFirstRegistration) {
  ComponentRegistry& components = ComponentRegistry::Get();
  components.Add<First>("RegistryTestFirst", 7);
  const ComponentType* type = components.Find("RegistryTestFirst");
  // The same type, name and order again: the entry must stay at its address, since others may hold
  // the pointer.
  components.Add<First>("RegistryTestFirst", 7);
  EXPECT_EQ(components.Find("RegistryTestFirst"), type);
  EXPECT_EQ(ComponentRegistry::TypeFor<First>(), type);
  EXPECT_EQ(type->executionOrder, 7);
  AssetRegistry::Get().Add<FirstAsset>("RegistryTestAsset");
  AssetRegistry::Get().Add<FirstAsset>("RegistryTestAsset");
  EXPECT_NE(AssetRegistry::Get().Find("RegistryTestAsset"), nullptr);
}

TEST(RegistryDeathTest, ATakenNameIsRefusedWithAMessageNamingIt) {
  ComponentRegistry::Get().Add<First>("RegistryTestTaken");
  AssetRegistry::Get().Add<FirstAsset>("RegistryTestTakenAsset");
  // EXPECT_DEATH runs the statement in a child process, so this process keeps its original
  // registration for the checks that follow.
  EXPECT_DEATH(ComponentRegistry::Get().Add<Second>("RegistryTestTaken"),
               "component type name \"RegistryTestTaken\" is registered twice: by another type");
  // The type matches this time; the order 5 against the default is enough to be refused.
  EXPECT_DEATH(ComponentRegistry::Get().Add<First>("RegistryTestTaken", 5),
               "\"RegistryTestTaken\" is registered twice: with another execution order");
  EXPECT_DEATH(AssetRegistry::Get().Add<SecondAsset>("RegistryTestTakenAsset"),
               "asset type name \"RegistryTestTakenAsset\" is registered twice: by another type");
}

}  // namespace
}  // namespace bg
