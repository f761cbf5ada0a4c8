/*
 * Switches off the pointer targets and overlap areas under an item, listing only those it changed,
 * so release leaves alone whatever was off beforehand.
 */
#include "framework/CardHold.h"

namespace game {

void CardHold::hold(rt::Object& item) {
    std::vector<rt::Graphic*> graphics;
    item.getComponentsInChildren(graphics, true);
    for (rt::Graphic* g : graphics) {
        // This also keeps a second hold before release from listing a graphic twice.
        if (!g->raycastTarget()) continue;
        g->setRaycastTarget(false);
        m_graphics.emplace_back(g);
    }
    std::vector<rt::BoxArea*> areas;
    item.getComponentsInChildren(areas, true);
    for (rt::BoxArea* a : areas) {
        if (!a->enabled()) continue;
        a->setEnabled(false);
        m_areas.emplace_back(a);
    }
}

void CardHold::release() {
    for (auto& g : m_graphics)
        if (g) g->setRaycastTarget(true);
    for (auto& a : m_areas)
        if (a) a->setEnabled(true);
    // With both lists emptied, another release does nothing.
    m_graphics.clear();
    m_areas.clear();
}

}  // namespace game
