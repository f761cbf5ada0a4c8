#include "framework/registerFramework.h"

#include "framework/choiceSelect2.h"
#include "framework/complexTrigger.h"
#include "framework/drag.h"
#include "framework/endControl.h"
#include "framework/endTrigger.h"
#include "framework/getItemButton.h"
#include "framework/getTipButton.h"
#include "framework/hsTrigger.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/registry.h"

namespace game {

void registerFrameworkComponents() {
    rt::Registry& r = rt::Registry::global();
    r.ensure<itemControl>();
    r.ensure<getItemButton>();
    r.ensure<getTipButton>();
    r.ensure<drag>();
    r.ensure<complexTrigger>();
    r.ensure<hsTrigger>();
    r.ensure<endTrigger>();
    r.ensure<endControl>();
    r.ensure<tipsControl>();
    r.ensure<choiceSelect2>();
}

void resetFrameworkStatics() {
    itemControl::resetStatics();
    tipsControl::resetStatics();
    choiceSelect2::resetStatics();
}

}  // namespace game
