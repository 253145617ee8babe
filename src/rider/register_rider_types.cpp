#include "rider/register_rider_types.h"

#include "rider/bicycle_status.h"

namespace bg {

void RegisterRiderTypes(ComponentRegistry& components) {
  components.Add<BicycleStatus>("BicycleStatus");
}

}  // namespace bg
