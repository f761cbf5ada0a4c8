// The item bar: five slots under "itemMount", filled through pick-up cards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/field_codec.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace game {

class itemControl : public rt::Component {
public:
    RT_COMPONENT(itemControl)
    static void describe(rt::TypeBuilder<itemControl>& t);
    static void resetStatics();

    /// Number of slots in the bar.
    static constexpr int kSlots = 5;

    /// The slots, children 0..4 of "itemMount"; a slot is shown while it holds an item.
    std::vector<rt::Ref<rt::Object>> itemList;
    /// The pick-up mask: full-screen black image with a button, alpha 0.5 while a card is open.
    rt::Ref<rt::Object> itemMask;
    /// Container of the open cards.
    rt::Ref<rt::Object> uiItemList;
    /// Card templates for items and for tip cards.
    rt::TemplateRef itemBg;
    rt::TemplateRef itemTipBg;
    /// The item content package, set once at start by the content loader. The item templates
    /// themselves are looked up by item name in the world's template library.
    std::shared_ptr<const rt::ContentPackage> itemAb;
    /// The card made last.
    rt::Ref<rt::Object> newItemBg;

    /// Filled slots; the filled slots are always 0 .. itemNum - 1.
    static int itemNum;
    /// Free slots held for put-backs that come later than their drop; a hand-out counts them as
    /// filled. Emptied with the bar.
    static int reservedSlots;

    /// Opens a pick-up card for `itemName`; with `isGet` the item goes straight into the bar,
    /// with `isTip` a tip card that never enters the bar; `level` is a label shown on the item.
    /// An item card is refused (logged, the bar shakes) when the bar and the open cards already
    /// hold five items. Answers whether the item was handed out; a missing template or card is
    /// a logged content error and a refusal too, so that a caller that gives something up for
    /// the item can keep it.
    bool newItem(std::string itemName, bool isGet = false, bool isTip = false,
                 std::string level = {});
    /// Holds a free slot for a put-back that comes later (see `reservedSlots`); logged and not
    /// held when the bar has none left.
    void reserveSlot();
    /// Puts `itemName` straight back into the bar into a slot held for it (or any free slot when
    /// none was held); answers whether it went in.
    bool putBackReserved(std::string itemName);
    /// Closes the gap behind slot `index` after its item was removed.
    void destroyItem(int index);
    /// Renumbers the mountPoint of every item in the bar.
    void itemSort();
    /// Empties the bar (level start).
    void clearSelf();
    /// The bar's refusal: a fading position shake of "itemMount". A shake asked for while one
    /// runs starts again from the bar's resting place, so the bar never ends up displaced.
    void shakeBar();
    /// Whether the bar has no free slot for one more item.
    static bool isFull() { return itemNum + reservedSlots >= kSlots; }

    /// The slot object `index` (child `index` of "itemMount"); nullptr when there is none.
    rt::Object* slot(int index) const;
    /// Item cards opened and not yet confirmed.
    int openItemCards() const;
    /// The item a slot holds: its first child that is not being destroyed; nullptr when empty.
    static rt::Object* slotItem(const rt::Object* slot);
    /// Children of `parent` that are not being destroyed.
    static int liveChildren(const rt::Object* parent);
    /// Hides the pick-up mask and makes it transparent, stopping a fade that is still darkening
    /// it (a card confirmed at once, as a put-back is).
    static void hideMask(rt::Object* mask);

protected:
    void start() override;
    void update() override;

private:
    rt::Tween m_shake;  // the running refusal shake
    rt::Vec3 m_rest;    // the bar's local position before that shake
};

}  // namespace game
