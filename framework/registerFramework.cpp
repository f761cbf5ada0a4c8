/*
 * Gathers the framework's component types in one place so that a single call registers them and
 * another resets the static state some of them keep. The two lists are independent: only types
 * with a resetStatics appear in the second.
 */
#include "framework/registerFramework.h"

#include "framework/DGTAni.h"
#include "framework/EventPermeate.h"
#include "framework/Guide.h"
#include "framework/HotAir.h"
#include "framework/RandMove.h"
#include "framework/Rotate.h"
#include "framework/ScreenTintFilter.h"
#include "framework/SliderControl.h"
#include "framework/adLoadingMove.h"
#include "framework/aniVoice.h"
#include "framework/bookHandMove.h"
#include "framework/chickenEye.h"
#include "framework/choiceSelect2.h"
#include "framework/clickSeep.h"
#include "framework/closeSelf.h"
#include "framework/complexTrigger.h"
#include "framework/complexUiItem.h"
#include "framework/drag.h"
#include "framework/endControl.h"
#include "framework/endTrigger.h"
#include "framework/fenceMove.h"
#include "framework/getItemButton.h"
#include "framework/getTipButton.h"
#include "framework/hsTrigger.h"
#include "framework/iceboxClick.h"
#include "framework/itemControl.h"
#include "framework/materialMove.h"
#include "framework/pageNumControl.h"
#include "framework/penetration.h"
#include "framework/shock.h"
#include "framework/sing.h"
#include "framework/switchClick.h"
#include "framework/textDownMove.h"
#include "framework/tipsControl.h"
#include "framework/uiLimitItem.h"
#include "framework/uiTip.h"
#include "platform/registry.h"

namespace game {

// A new framework component needs its header included above and its own ensure line here, since
// nothing in this function finds types by itself.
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
    r.ensure<complexUiItem>();
    r.ensure<uiLimitItem>();
    r.ensure<uiTip>();
    r.ensure<switchClick>();
    r.ensure<iceboxClick>();
    r.ensure<shock>();
    r.ensure<materialMove>();
    r.ensure<penetration>();
    r.ensure<closeSelf>();
    r.ensure<clickSeep>();
    r.ensure<SliderControl>();
    r.ensure<pageNumControl>();
    r.ensure<Guide>();
    r.ensure<EventPermeate>();
    r.ensure<DGTAni>();
    r.ensure<fenceMove>();
    r.ensure<Rotate>();
    r.ensure<adLoadingMove>();
    r.ensure<chickenEye>();
    r.ensure<textDownMove>();
    r.ensure<sing>();
    r.ensure<HotAir>();
    r.ensure<RandMove>();
    r.ensure<bookHandMove>();
    r.ensure<aniVoice>();
    r.ensure<ScreenTintFilter>();
}

// Static members outlive the components of a world, so a type that gains static state needs a call
// here. If itemControl::itemNum stayed at 3, for example, a new and empty bar would count as full
// after two items. For tipsControl the reset clears the step archive and lets go of its content
// package and opener.
void resetFrameworkStatics() {
    itemControl::resetStatics();
    tipsControl::resetStatics();
    choiceSelect2::resetStatics();
    ScreenTintFilter::resetStatics();
}

}  // namespace game
