/*
 * Splits an expectation about the picture in two: a check of its words, which needs no world, and
 * a check of the running world, which relies on the first having left `problem` empty.
 */
#include "app/walkthrough_look.h"

#include <cmath>

#include "app/walkthrough.h"
#include "framework/ScreenTintFilter.h"
#include "platform/math.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace game {
namespace {
// How far apart two tints may be per channel and still count as one (about 5 of 255): the tint
// drifts every frame, so a walkthrough names it to two decimals.
constexpr float kTintTolerance = 0.02f;
}  // namespace

// The result only tells whose line it is: a malformed sprite or tint line still gives true, with
// the complaint in `problem`.
bool isLookExpectation(const std::vector<std::string>& w, std::string& problem) {
    problem.clear();
    if (w.empty()) return false;
    if (w[0] == "sprite") {
        if (w.size() != 3) problem = "expect sprite takes an object and a sprite name";
        return true;
    }
    if (w[0] == "tint") {
        if (w.size() != 2 || !rt::parseHexColor(w[1]))
            problem = "expect tint takes a colour #RRGGBB or #RRGGBBAA";
        return true;
    }
    return false;
}

std::string checkLook(rt::World& world, const std::vector<std::string>& w) {
    if (w[0] == "sprite") {
        rt::Object* o = findForWalk(world, w[1]);
        if (!o) return "'" + w[1] + "' is gone";
        auto* image = o->getComponent<rt::Image>();
        if (!image) return "'" + w[1] + "' has no image";
        if (image->sprite() != w[2]) return "it shows \"" + image->sprite() + "\"";
        return {};
    }
    // Whatever is not a sprite is taken as a tint here, and the dereference needs a colour that
    // isLookExpectation has already parsed.
    const rt::Color want = *rt::parseHexColor(w[1]);
    const rt::Color seen = ScreenTintFilter::current(world);
    // A wanted red of 0.50 accepts 0.49 but not 0.53, and one channel out of range fails the whole
    // tint.
    const bool close = std::abs(seen.r - want.r) <= kTintTolerance &&
                       std::abs(seen.g - want.g) <= kTintTolerance &&
                       std::abs(seen.b - want.b) <= kTintTolerance &&
                       std::abs(seen.a - want.a) <= kTintTolerance;
    return close ? std::string() : "the tint is " + rt::toHex(seen);
}

}  // namespace game
