// Registers the advert components and resets their statics for a new world.
#pragma once

namespace game {

void registerAdsComponents();
void resetAdsStatics();

}  // namespace game
