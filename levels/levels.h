// The level scripts the game knows, registered by name so that a level's binding can find the
// script "plot" + N of the running level.
#pragma once

namespace game {

/// Puts every built level script into the component registry.
void registerLevels();

}  // namespace game
