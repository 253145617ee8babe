// Every component and asset type that scene files may name.
#pragma once

namespace bg {

void RegisterAllTypes();

}  // namespace bg
