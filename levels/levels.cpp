/*
 * Adds the script types plot1 to plot30 to the one global component registry, from which a level's
 * script is later found by its type name.
 */
#include "levels/levels.h"

#include "levels/plot1.h"
#include "levels/plot2.h"
#include "levels/plot3.h"
#include "levels/plot4.h"
#include "levels/plot5.h"
#include "levels/plot6.h"
#include "levels/plot7.h"
#include "levels/plot8.h"
#include "levels/plot9.h"
#include "levels/plot10.h"
#include "levels/plot11.h"
#include "levels/plot12.h"
#include "levels/plot13.h"
#include "levels/plot14.h"
#include "levels/plot15.h"
#include "levels/plot16.h"
#include "levels/plot17.h"
#include "levels/plot18.h"
#include "levels/plot19.h"
#include "levels/plot20.h"
#include "levels/plot21.h"
#include "levels/plot22.h"
#include "levels/plot23.h"
#include "levels/plot24.h"
#include "levels/plot25.h"
#include "levels/plot26.h"
#include "levels/plot27.h"
#include "levels/plot28.h"
#include "levels/plot29.h"
#include "levels/plot30.h"
#include "platform/registry.h"

namespace game {

// One line per level script, in level order; a level whose script is not written yet has no line,
// and starting it logs that its script type is unknown.
void registerLevels() {
    // The reference matters: plain auto would ask for a copy, and types added to a copy would not
    // reach the global registry.
    auto& registry = rt::Registry::global();
    // The type is named at compile time, so a new level needs its header included above as well as
    // a line here.
    registry.ensure<plot1>();
    registry.ensure<plot2>();
    registry.ensure<plot3>();
    registry.ensure<plot4>();
    registry.ensure<plot5>();
    registry.ensure<plot6>();
    registry.ensure<plot7>();
    registry.ensure<plot8>();
    registry.ensure<plot9>();
    // Level 10, for instance, is looked up as the string "plot10"; renaming the class throughout
    // would still compile but leave that level without its script.
    registry.ensure<plot10>();
    registry.ensure<plot11>();
    registry.ensure<plot12>();
    registry.ensure<plot13>();
    registry.ensure<plot14>();
    registry.ensure<plot15>();
    registry.ensure<plot16>();
    registry.ensure<plot17>();
    registry.ensure<plot18>();
    registry.ensure<plot19>();
    registry.ensure<plot20>();
    registry.ensure<plot21>();
    registry.ensure<plot22>();
    registry.ensure<plot23>();
    registry.ensure<plot24>();
    registry.ensure<plot25>();
    registry.ensure<plot26>();
    registry.ensure<plot27>();
    registry.ensure<plot28>();
    registry.ensure<plot29>();
    registry.ensure<plot30>();
}

}  // namespace game
