// Draws the advertising stand-in's full-screen video and its banner over the scene.
#pragma once

#include <SDL.h>

#include "platform/world.h"

namespace rt::sdl {

/// Draws what the world's advertising stand-in shows now (nothing when it shows nothing or the
/// world's service is another). Screen and renderer output are the same size.
void drawAdvertOverlay(SDL_Renderer* renderer, World& world);

}  // namespace rt::sdl
