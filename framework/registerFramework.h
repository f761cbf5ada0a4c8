// Registration of the puzzle framework's component types and reset of their statics.
#pragma once

namespace game {

/// Makes sure every framework component type is in the component registry.
void registerFrameworkComponents();
/// Brings every framework static back to its program-start value (called for each new world).
void resetFrameworkStatics();

}  // namespace game
