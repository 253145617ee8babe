/*
 * Fills the program-wide component and asset registries by calling the register function of each
 * module in turn. Lookups by name find only what is already there, so this has to run before
 * ParseWatch resolves a component type.
 */
#include "app/type_registry.h"

#include "app/sandbox_components.h"
#include "bicycle/register_bicycle_types.h"
#include "cameras/register_camera_types.h"
#include "engine/ads/simulated_ad_network.h"
#include "feel/register_feel_types.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "progression/register_progression_types.h"
#include "rider/register_rider_types.h"
#include "settings/register_settings_types.h"
#include "touch_input/register_touch_input_types.h"

namespace bg {

void RegisterAllTypes() {
  // Held by reference: these are the registries that the rest of the program asks through Get(). A
  // new type goes into its module's own function, and a new module needs a call below.
  ComponentRegistry& components = ComponentRegistry::Get();
  AssetRegistry& assets = AssetRegistry::Get();
  RegisterPhysicsTypes(components, assets);
  RegisterRenderTypes(components, assets);
  RegisterUiTypes(components, assets);
  RegisterAnimationTypes(components);
  RegisterSandboxTypes(components);
  RegisterBicycleTypes(components);
  RegisterRiderTypes(components);
  RegisterCameraTypes(components);
  RegisterTouchInputTypes(components);
  RegisterWalkingTypes(components);
  RegisterGameFlowTypes(components);
  RegisterProgressionTypes(components, assets);
  RegisterSettingsTypes(components);
  RegisterFeelTypes(components);
  RegisterAdTypes(assets);
}

}  // namespace bg
