/*
 * Runs the item bar: hands out items on cards, counts the filled slots and closes the gap when an
 * item leaves. newItem checks for room, raises the mask, builds a card with its item and ties the
 * mask's button to it; getItemButton::OnClick then moves the item into its slot and raises
 * itemNum. Filled slots stay packed from slot 0, which lets itemNum serve both as the count and as
 * the next free index.
 */
#include "framework/itemControl.h"

#include <cassert>

#include "framework/drag.h"
#include "framework/getItemButton.h"
#include "framework/getTipButton.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/soundManager.h"

namespace game {

int itemControl::itemNum = 0;
int itemControl::reservedSlots = 0;

namespace {

constexpr const char* kSmallItem = "itemPictureSis";  // shown smaller and tilted

}  // namespace

void itemControl::describe(rt::TypeBuilder<itemControl>& t) {
    t.field("itemList", &itemControl::itemList)
        .field("itemMask", &itemControl::itemMask)
        .field("uiItemList", &itemControl::uiItemList)
        .field("itemBg", &itemControl::itemBg)
        .field("itemTipBg", &itemControl::itemTipBg)
        .action("itemSort", &itemControl::itemSort)
        .action("clearSelf", &itemControl::clearSelf)
        .action("destroyItem", &itemControl::destroyItem);
}

// The counters belong to no single bar object, so they keep their values until they are set back
// here or in clearSelf.
void itemControl::resetStatics() {
    itemNum = 0;
    reservedSlots = 0;
}

void itemControl::start() {
    // The mask and the card container sit beside the bar in "itemLayer"; found there when the
    // scene does not name them.
    rt::Object* layer = object().parent();
    if (!itemMask && layer) itemMask = layer->find("itemMask");
    if (!uiItemList && layer) uiItemList = layer->find("uiItemList");
}

// An entry of itemList wins; where the list is too short or the entry is empty, the child at the
// same index stands in. An index outside the bar gives null.
rt::Object* itemControl::slot(int index) const {
    if (index < 0 || index >= kSlots) return nullptr;
    if (size_t(index) < itemList.size() && itemList[size_t(index)])
        return itemList[size_t(index)].get();
    return size_t(index) < object().childCount() ? object().child(size_t(index)) : nullptr;
}

// A destroyed item stays a child until the end of the frame, so it is passed over and its slot
// already counts as empty.
rt::Object* itemControl::slotItem(const rt::Object* slot) {
    if (!slot) return nullptr;
    for (auto& c : slot->children())
        if (!c->destroyPending()) return c.get();
    return nullptr;
}

int itemControl::liveChildren(const rt::Object* parent) {
    int n = 0;
    if (parent)
        for (auto& c : parent->children()) n += c->destroyPending() ? 0 : 1;
    return n;
}

// Counts only cards that will need a slot when confirmed; tip cards take none.
int itemControl::openItemCards() const {
    int n = 0;
    if (uiItemList)
        for (auto& c : uiItemList->children())
            if (!c->destroyPending() && c->getComponent<getItemButton>()) ++n;
    return n;
}

void itemControl::hideMask(rt::Object* mask) {
    if (!mask) return;
    if (auto* image = mask->getComponent<rt::Image>()) {
        // The fade of newItem is keyed by the image; left running it darkens the hidden mask
        // again, and the next card would open on a dark backdrop.
        if (rt::TweenService* tweens = rt::tween::serviceOf(*mask))
            tweens->killTweensOf(static_cast<const void*>(image));
        image->setColor(rt::Color::clear());
    }
    mask->setActive(false);
}

void itemControl::shakeBar() {
    // During a shake the bar is off its place, so it first returns to the stored rest position.
    // Taking the current position as the new rest would let the bar drift with repeated shakes.
    if (m_shake.active()) {
        m_shake.kill();
        object().setLocalPosition(m_rest);
    } else {
        m_rest = object().localPosition();
    }
    m_shake = rt::tween::shakePosition(object(), 2.0f, {4, 4, 4}, 10, 90, false, true);
}

bool itemControl::newItem(std::string itemName, bool isGet, bool isTip, std::string level) {
    // A missing template is found before anything is shown, so no empty card is left open.
    std::shared_ptr<const rt::Template> itemTemplate;
    if (world().templates().has(itemName)) itemTemplate = world().templates().get(itemName);
    if (!itemTemplate) {
        rt::log::contentError("item", object().path(), "newItem",
                              "no item template \"" + itemName + "\"");
        return false;
    }
    // Five slots: an item card that would find no free slot when confirmed is refused here.
    if (!isTip && itemNum + openItemCards() + reservedSlots >= kSlots) {
        // For example, three filled slots, one open card and one held slot make 5, so the item is
        // refused although two slots still look empty.
        rt::log::error("item bar full: \"" + itemName + "\" not handed out");
        shakeBar();
        return false;
    }
    auto cardTemplate = rt::resolve(world(), isTip ? itemTipBg : itemBg);
    rt::Object* mask = itemMask.get();
    if (!cardTemplate || !uiItemList || !mask) {
        rt::log::contentError("main scene", object().path(), isTip ? "itemTipBg" : "itemBg",
                              "card template, uiItemList or itemMask missing");
        return false;
    }

    mask->setActive(true);
    if (auto* image = mask->getComponent<rt::Image>()) {
        rt::Color c = image->color();
        // The fade can outlast the image, so both functions go through a Ref and check it at each
        // step.
        rt::Ref<rt::Image> ref(image);
        rt::tween::to(
            *mask, [ref, c] { return ref ? ref->color().a : c.a; },
            [ref](float a) {
                if (!ref) return;
                rt::Color col = ref->color();
                col.a = a;
                ref->setColor(col);
            },
            0.5f, 0.1f, image);
    }

    rt::Object* card = world().instantiate(*cardTemplate, uiItemList.get());
    if (!card) return false;  // the template could not be built; already logged
    auto* button = mask->getComponent<rt::Button>();
    auto* tip = isTip ? card->getComponent<getTipButton>() : nullptr;
    auto* get = isTip ? nullptr : card->getComponent<getItemButton>();
    if (!button || !(isTip ? tip != nullptr : get != nullptr)) {
        // Nothing could ever confirm this card: its backdrop would lie over the game for good.
        rt::log::contentError("main scene", card->path(),
                              button ? (isTip ? "itemTipBg" : "itemBg") : "itemMask",
                              button ? (isTip ? "the tip card has no getTipButton"
                                              : "the item card has no getItemButton")
                                     : "the backdrop has no button to confirm cards with");
        card->destroy();
        // The card just destroyed no longer counts, so the mask closes only if no other card is
        // open.
        if (liveChildren(uiItemList.get()) == 0) hideMask(mask);
        return false;
    }
    newItemBg = card;
    if (tip) {
        // The listener stays on the mask's button after its card is gone; the Ref then tests false
        // and the tap does nothing.
        rt::Ref<getTipButton> ref(tip);
        button->addListener(*tip, [ref] {
            if (ref) ref->OnClick();
        });
    } else {
        rt::Ref<getItemButton> ref(get);
        button->addListener(*get, [ref] {
            if (ref) ref->OnClick();
        });
    }
    card->setName(itemName + "bg");
    card->setLocalPosition({0, 0, 0});
    card->setLocalScale({1, 1, 1});
    card->setAsFirstSibling();

    rt::Object* item = world().instantiate(*itemTemplate, card);
    if (!item) {
        // The mask is left to update, which hides it once no live card remains.
        card->destroy();  // no empty card is left open
        return false;
    }
    item->setName(itemName);
    if (tip) tip->held.hold(*item);
    if (get) get->held.hold(*item);
    if (!level.empty() && item->childCount() > 0)
        if (auto* label = item->child(0)->getComponent<rt::Text>()) label->setText(level);
    if (itemName == kSmallItem) {
        item->setLocalPosition({0, -30, 0});
        item->setLocalEulerAngles({0, 0, 15});
        item->setLocalScale({0.6f, 0.6f, item->localScale().z});
    } else {
        item->setLocalPosition({0, 0, item->localPosition().z});
        item->setLocalScale({1, 1, item->localScale().z});
    }
    // getItemButton::OnClick takes child 1 of the card as the item, so this position must match
    // it.
    item->setSiblingIndex(1);

    // Confirms the card within this call, so the item is in the bar without a tap, sound or
    // opening animation. A tip card has no getItemButton and stays open.
    if (isGet) {
        if (get) get->OnClick();
        return true;
    }
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0ShiQuWuPin");
    card->setLocalScale({0, 0, 0});
    rt::tween::scale(*card, rt::Vec3{1, 1, 1}, 0.3f);
    return true;
}

// Sets each item's mountPoint to the slot it really sits in. destroyItem moves items without
// touching that number, so it is right again only after this pass or the similar one in
// getItemButton::OnClick.
void itemControl::itemSort() {
    for (int i = 0; i < kSlots; ++i) {
        rt::Object* s = slot(i);
        if (!s || !s->activeSelf()) continue;
        if (rt::Object* item = slotItem(s))
            if (auto* d = item->getComponent<drag>()) d->mountPoint = i;
    }
}

// A held slot counts as filled in newItem, so no other item can take it before putBackReserved.
// With no room left nothing is held.
void itemControl::reserveSlot() {
    if (itemNum + openItemCards() + reservedSlots >= kSlots) {
        rt::log::error("item bar full: no slot left to hold for a put-back");
        return;
    }
    ++reservedSlots;
}

bool itemControl::putBackReserved(std::string itemName) {
    // The hold must go first, because newItem counts it: with four items and one held slot, 4 + 1
    // would refuse the very item the slot was kept for.
    if (reservedSlots > 0) --reservedSlots;
    return newItem(std::move(itemName), true);
}

// Closes the gap at index by moving each later item one slot down, then switches off the slot left
// empty at the end. With four items and index 1, the items of slots 2 and 3 move to 1 and 2, last
// becomes 3, slot 3 is hidden and itemNum drops to 3. The item in slot index itself is not
// destroyed here.
void itemControl::destroyItem(int index) {
    if (itemNum <= 0 || index < 0 || index >= kSlots) {
        rt::log::error("destroyItem: no item in slot " + std::to_string(index));
        return;
    }
    // This start value holds when nothing moves: removing index 2 of three items hides slot 2.
    int last = itemNum - 1;
    for (int j = index + 1; j < kSlots; ++j) {
        rt::Object* item = slotItem(slot(j));
        rt::Object* target = slot(j - 1);
        if (!item || !target) continue;
        item->setParent(target, rt::Reparent::KeepLocal);
        item->setLocalPosition({0, 0, item->localPosition().z});
        last = j;
    }
    if (rt::Object* s = slot(last)) s->setActive(false);
    --itemNum;
}

// Empties the bar and drops held slots; cards still open are not touched.
void itemControl::clearSelf() {
    itemNum = 0;
    reservedSlots = 0;
    for (int i = 0; i < kSlots; ++i) {
        rt::Object* s = slot(i);
        if (!s) continue;
        if (rt::Object* item = slotItem(s)) item->destroy();
        s->setActive(false);
    }
}

// Catches cards that went away without closing the mask, such as one confirmed when the bar had no
// slot for it.
void itemControl::update() {
    if (uiItemList && liveChildren(uiItemList.get()) == 0 && itemMask && itemMask->activeSelf())
        hideMask(itemMask.get());
}

}  // namespace game
