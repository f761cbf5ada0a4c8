// Walkthrough expectations about what the picture looks like: the sprite an image shows (a
// flip-book's frame) and the screen tint (level 17's dusk).
//
//   expect sprite <object> <sprite>    the object's image shows that sprite
//   expect tint <#RRGGBB[AA]>          the game camera's tint is that colour, within 0.02 per
//                                      channel
#pragma once

#include <string>
#include <vector>

namespace rt {
class World;
}

namespace game {

/// Whether `words` (the words after "expect") ask about the look; `problem` then receives what is
/// wrong with their shape (empty when they are good).
bool isLookExpectation(const std::vector<std::string>& words, std::string& problem);

/// Checks a look expectation; answers what was seen when it does not hold, else "".
std::string checkLook(rt::World& world, const std::vector<std::string>& words);

}  // namespace game
