/*
 * Carries what the level scripts share: serving food to diners, running multi-step actions,
 * handing items to the bar, and closing a level once its outcome is decided. A script starts a
 * routine through act, and the routine awaits its tweens through plotBase::finished; both are
 * recorded under the outermost routine, so that decided can stop them together. The outcome comes
 * from judge or decideByEnding, after which levelOver holds and callerDecided lets only the
 * deciding action finish its reports and judgement. start has to run before a serve, since it
 * finds the item bar, tips layer and input mask and fills the diner table that findDiner searches.
 */
#include "levels/plotBase.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "framework/DGTAni.h"
#include "framework/ScreenTintFilter.h"
#include "framework/SliderControl.h"
#include "framework/choiceSelect2.h"
#include "framework/complexTrigger.h"
#include "framework/complexUiItem.h"
#include "framework/endControl.h"
#include "framework/endTrigger.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void plotBase::describe(rt::TypeBuilder<plotBase>& t) {
    // Not every level serves food: the shared serving fields are optional, and every field a
    // level declares after them is required.
    t.optional("broMount", &plotBase::broMount)
        .optional("handfood", &plotBase::handfood)
        .optional("tablefood", &plotBase::tablefood)
        .optional("itemNameList", &plotBase::itemNameList)
        .optional("toPosion", &plotBase::toPosion)
        .requireFields();
}

void plotBase::start() {
    findItemMount();
    findTipsLayer();
    findAniMask();
    // The level's table is copied once here, before checkServing reads it. findDiner returns
    // pointers into this vector, so refilling it later would leave them dangling.
    m_diners = dinerTable();
    checkServing();
}

// A food group with a child missing, or a spot that accepts an item no group can show, would end
// a serve with a content error in the middle of play: said once, on the first frame.
void plotBase::checkServing() const {
    // A level with diners is checked even when its list is empty: left out, every serve would
    // end as a content error in the middle of play.
    if (itemNameList.empty() && m_diners.empty()) return;
    const size_t foods = itemNameList.size();
    // Child i of a food group shows entry i of itemNameList, so the two counts must match. With 3
    // names and 2 children, the third food has index 2 and childOf finds nothing to show.
    auto checkGroup = [&](const rt::Ref<rt::Object>& group, std::string_view field) {
        if (!group)
            contentError(field, "not set");
        else if (group->childCount() != foods)
            contentError(field, "has " + std::to_string(group->childCount()) +
                                    " children for the " + std::to_string(foods) +
                                    " entries of itemNameList");
    };
    if (!m_diners.empty()) {
        // Without the brother a serve would take the dish and do nothing, silently.
        if (!broMount) contentError("broMount", "not set");
        // The brother's hand is one group shared by the diners, so it is checked once, while
        // tables are checked per diner.
        checkGroup(handfood, "handfood");
        // A diner with neither a table nor a table field is served from the hand alone. A field
        // name without a group still goes to the check, so that a forgotten table is reported and
        // not taken for a diner without one.
        for (const Diner& d : m_diners)
            if (d.table || !d.tableField.empty()) checkGroup(d.table, d.tableField);
    }
    // The level is the object under "gameLayer" that holds this script (or, outside the game,
    // the topmost one).
    const rt::Object* top = &object();
    while (top->parent() && top->parent()->name() != "gameLayer") top = top->parent();
    std::vector<endTrigger*> spots;
    top->getComponentsInChildren(spots, true);
    // An accepted item missing from itemNameList would get -1 from foodIndex, and serve would then
    // end before the walk starts.
    for (const endTrigger* spot : spots) {
        for (const std::string& item : spot->strList)
            if (std::find(itemNameList.begin(), itemNameList.end(), item) == itemNameList.end())
                contentError("itemNameList", "spot '" + spot->object().name() + "' accepts '" +
                                                 item + "', which is not a servable item");
    }
}

// --- the end rule --------------------------------------------------------------------------------

bool plotBase::tornDown() const {
    if (destroyPending()) return true;
    // Destroying an ancestor takes this script with it, so the whole parent chain is asked and not
    // just the script's own object.
    for (const rt::Object* o = &object(); o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

// Two records can end a level: decideByEnding sets m_decided before endControl has judged
// anything, and endControl can hold a judgement that did not pass through decided. Both are asked,
// together with the teardown.
bool plotBase::levelOver() const {
    if (m_decided || tornDown()) return true;
    const auto* end = object().getComponent<endControl>();
    return end && end->judged();
}

// True only inside the action that decided the level. The outermost routine is compared, so a
// routine which that action awaits counts as part of it. A decider of 0 means the decision came
// from outside an action, and then nobody gets the exception.
bool plotBase::callerDecided() const {
    if (!m_decided || m_decider == 0 || tornDown()) return false;
    const rt::RoutineScheduler& routines = world().routines();
    return routines.outermost(routines.current()) == m_decider;
}

// Ends the other actions but spares the decider, which may still be in the middle of its own code
// when it calls this. Repeating the call with the same decider changes nothing more.
void plotBase::decided(rt::RoutineId decider) {
    m_decided = true;
    m_decider = decider;
    for (rt::RoutineId id : m_actions)
        if (id != decider) stopRoutine(id);
    // A tween runs beside the routine that awaits it, so stopping the routine is not enough to
    // halt the movement. The tweens are killed second, when the recorded actions waiting on them
    // can no longer run on.
    for (const Awaited& a : m_awaited)
        if (a.action != decider && a.alive()) a.stop();
    std::erase_if(m_actions, [decider](rt::RoutineId id) { return id != decider; });
    std::erase_if(m_awaited, [decider](const Awaited& a) { return a.action != decider; });
}

// --- multi-step actions --------------------------------------------------------------------------

rt::RoutineId plotBase::act(Routine routine) {
    // The id 0 means that no action runs. stopAction ignores it, so a script can keep the returned
    // id and pass it back unchecked, as plot9 does with its two flashes.
    if (levelOver()) return 0;
    const rt::RoutineId id = startRoutine(std::move(routine));
    // Finished actions are dropped at each new start, which keeps the list from growing over a
    // long play.
    std::erase_if(m_actions, [this](rt::RoutineId a) { return !world().routines().running(a); });
    if (id != 0) m_actions.push_back(id);
    return id;
}

// Stops only an action still listed in m_actions; 0 and ids already dropped are ignored. The code
// after the action's current wait does not run: a stopped plot9::flash never hides its shadow, and
// the flash started in its place does so. A tween that was being awaited is not killed here.
void plotBase::stopAction(rt::RoutineId action) {
    if (action == 0 || std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return;
    stopRoutine(action);
}

// Records the tween before waiting on it, so that decided can kill it. A level awaiting
// rt::finished directly would leave its tween running after the decision.
rt::WaitEvent plotBase::finished(const rt::Tween& tween) {
    std::erase_if(m_awaited, [](const Awaited& a) { return !a.alive(); });
    const rt::RoutineScheduler& routines = world().routines();
    // The owner is the outermost routine, because that is the id act stored. When serve awaits
    // walkToServe, the walk's tween is filed under serve's action and is spared if that action is
    // the decider.
    m_awaited.push_back({routines.outermost(routines.current()),
                         [handle = rt::Tween(tween)]() mutable { handle.kill(); },
                         [tween] { return tween.active(); }});
    return rt::finished(tween);
}

rt::WaitEvent plotBase::finished(const rt::Sequence& sequence) {
    std::erase_if(m_awaited, [](const Awaited& a) { return !a.alive(); });
    const rt::RoutineScheduler& routines = world().routines();
    // The closures hide the handle type, so tweens and sequences share one list. Each holds its
    // own copy of the handle, and the killing one is mutable because the parameter is const.
    m_awaited.push_back({routines.outermost(routines.current()),
                         [handle = rt::Sequence(sequence)]() mutable { handle.kill(); },
                         [sequence] { return sequence.active(); }});
    return rt::finished(sequence);
}

// Counts toggles, not full blinks, and waits before each one. With times 4 and interval 0.2 the
// object flips at 0.2, 0.4, 0.6 and 0.8 s and ends as it began; an odd count leaves it flipped.
// Zero or less ends at once.
plotBase::Routine plotBase::blink(rt::Ref<rt::Object> object, int times, float interval) {
    for (int toggle = 0; toggle < times; ++toggle) {
        co_await waitSeconds(interval);
        // Tested after each wait, because the object may have been destroyed in the meantime.
        if (object) object->setActive(!object->activeSelf());
    }
}

// Overlapping blockers share one mask through the owner's count. With two alive the count is 2;
// the first to end brings it to 1 and the mask stays, the second brings it to 0 and hides it.
plotBase::Blocker::Blocker(plotBase& owner) : m_owner(&owner), m_mask(owner.aniMask) {
    ++owner.m_blockers;
    show(m_mask);
}

// The source is emptied, so its destructor returns early. The count stays as it is, since a move
// leaves one block in force and not two.
plotBase::Blocker::Blocker(Blocker&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)),
      m_mask(std::exchange(other.m_mask, nullptr)) {}

plotBase::Blocker::~Blocker() {
    if (!m_mask && !m_owner) return;
    // The decrement sits inside the test, so it happens even when the mask stays up for another
    // blocker.
    if (m_owner && --m_owner->m_blockers > 0) return;
    hide(m_mask);
}

// The caller must keep the result in a named local. A discarded one is destroyed at the end of the
// same statement and ends its block there.
plotBase::Blocker plotBase::blockInput() {
    return Blocker(*this);
}

void plotBase::findItemMount() {
    itemMount = world().find("itemMount");
}

void plotBase::findTipsLayer() {
    tipsLayer = world().find("tipsLayer");
}

void plotBase::findAniMask() {
    rt::Object* ui = world().find("uiLayer");
    // Without the layer or its child the mask is null: a Blocker still counts, but show and hide
    // then do nothing and input is not blocked.
    aniMask = ui ? ui->find("itemLayer/aniMask") : nullptr;
}

// False means the item was not handed out: the level is over, there is no bar, or the bar refused.
// The caller should change the scene only after true, as plot9::OnGetPlug does, or the item's
// source disappears with nothing given. The deciding action gets no exception here.
bool plotBase::giveItem(const std::string& itemName, const std::string& label) {
    // A card over the end screen, or in the next play after a retry, is never opened.
    if (levelOver()) return false;
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        contentError("itemMount", "no itemControl to hand out '" + itemName + "'");
        return false;
    }
    return bar->newItem(itemName, false, false, label);
}

// Hands an item out at once or, if that is refused, shows a pick-up in the scene where the item
// waits. The pick-up must be hidden beforehand, as a visible one is taken to hold an earlier
// refused item.
void plotBase::handOut(const std::string& itemName, const rt::Ref<rt::Object>& keptInScene) {
    // levelOver is asked first because giveItem also returns false after the end, and that refusal
    // must not be read as a full bar and bring up the pick-up.
    if (levelOver() || giveItem(itemName)) return;
    if (!keptInScene) {
        contentError("handOut",
                     "'" + itemName + "' found the bar full and has no pick-up to stay in");
    } else if (keptInScene->activeSelf()) {
        // The pick-up already holds an earlier refused one and hands out only one item when
        // taken: the script must not hand out a second one while it waits (guard the action).
        contentError(keptInScene->name(), "'" + itemName +
                                              "' found the bar full while its pick-up already "
                                              "waits in the scene: this one is lost");
    } else {
        show(keptInScene);
    }
}

void plotBase::putBack(const std::string& itemName) {
    if (levelOver()) return;
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        contentError("itemMount", "no itemControl to put back '" + itemName + "'");
        return;
    }
    // Counts on a slot having been held, for instance by holdSlot, when the item left the bar. A
    // refusal is only logged, and the caller is not told.
    if (!bar->putBackReserved(itemName))
        rt::log::error("put-back of '" + itemName +
                       "' refused: hold a slot for it when it is taken");
}

void plotBase::holdSlot() {
    if (levelOver()) return;
    if (auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr)
        bar->reserveSlot();
    else
        contentError("itemMount", "no itemControl to hold a slot in");
}

// Counterpart of holdSlot: gives up one held slot and uses the room for the item. The hold is gone
// even if giveItem then refuses.
bool plotBase::giveHeldItem(const std::string& itemName, const std::string& label) {
    if (levelOver()) return false;
    // Released before the item is given, since a held slot counts as taken in freeSlots and would
    // stand in the way of its own item. The test keeps the shared counter from going below zero
    // when nothing was held.
    if (itemControl::reservedSlots > 0) --itemControl::reservedSlots;
    return giveItem(itemName, label);
}

bool plotBase::barFull() const {
    return freeSlots() <= 0;
}

// Open item cards count as taken, because their items are still on the way into the bar. If kSlots
// were 6, then 3 items, 1 held slot and 1 open card would leave 1. The result is never negative,
// even if the claims exceed the slots.
int plotBase::freeSlots() const {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    const int cards = bar ? bar->openItemCards() : 0;
    return std::max(0, itemControl::kSlots - itemControl::itemNum - itemControl::reservedSlots -
                           cards);
}

// Searches the first itemNum slots and returns the lowest match, so of two equal items the left
// index wins. A missing bar gives -1 just like a missing item.
int plotBase::slotOf(std::string_view itemName) const {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    for (int i = 0; bar && i < itemControl::itemNum; ++i) {
        const rt::Object* item = itemControl::slotItem(bar->slot(i));
        if (item && item->name() == itemName) return i;
    }
    return -1;
}

bool plotBase::holdsItem(std::string_view itemName) const {
    return slotOf(itemName) >= 0;
}

void plotBase::shakeBar() {
    if (auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr) bar->shakeBar();
}

// Shakes each slot holding the item, duplicates included, and returns how many there were.
// m_slotShakes remembers where each slot rests, so that repeated shakes do not push it out of
// place.
int plotBase::shakeSlotsHolding(std::string_view itemName) {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    int shaken = 0;
    for (int i = 0; bar && i < itemControl::itemNum; ++i) {
        rt::Object* slot = bar->slot(i);
        const rt::Object* item = itemControl::slotItem(slot);
        if (!item || item->name() != itemName) continue;
        auto running = std::find_if(m_slotShakes.begin(), m_slotShakes.end(),
                                    [slot](const SlotShake& s) { return s.slot.get() == slot; });
        if (running == m_slotShakes.end()) {
            // First shake of this slot: it stands still, so its present position is its rest. The
            // iterator is taken anew from insert, which may move the vector's contents.
            running = m_slotShakes.insert(m_slotShakes.end(), {slot, slot->localPosition(), {}});
        } else if (running->shake.active()) {
            // A slot in mid-shake is off its rest. Starting from there would make the offset its
            // new centre, so the old shake is killed and the slot put back first.
            running->shake.kill();
            slot->setLocalPosition(running->rest);
        } else {
            // The last shake is over, so the position is read again in case the slot has been
            // moved since.
            running->rest = slot->localPosition();
        }
        // The shake lasts 2 s, and the two flags mean no snapping and a fade-out. Another call
        // within those 2 s takes the kill-and-restore branch above.
        running->shake = shakePosition(*slot, 2, {2, 2, 1}, 10, 90, false, true);
        running->shake->ease(rt::Ease::Linear);
        ++shaken;
    }
    return shaken;
}

// Refers to the shared static text and is no copy: a caller that still needs the label after
// clearDroppedLabel must copy it first.
const std::string& plotBase::droppedLabel() {
    return plotManager::content1;
}

void plotBase::clearDroppedLabel() {
    plotManager::content1.clear();
}

void plotBase::reportStep(const std::string& key) {
    // After the decision only the deciding action may still report, so a step can be reported
    // after judge or decideByEnding in the same action.
    if (levelOver() && !callerDecided()) return;
    auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr;
    if (!tips) {
        contentError("tipsLayer", "no tipsControl to report '" + key + "'");
        return;
    }
    tips->levelAddTips(plotManager::levelNow, key);
}

void plotBase::unlockEnding(int index) {
    // The exception matters in plot9::endAni: with score 2 it calls judge first, and if that ends
    // the level levelOver is already true. unlockEnding(15) still goes through, because the same
    // action is the decider.
    if (levelOver() && !callerDecided()) return;
    choiceSelect2::achievementChange(index);
}

// Decides the level by unlocking an ending, without a judgement. The same action may call judge
// afterwards, which accepts it once.
void plotBase::decideByEnding(int index) {
    if (levelOver() && !callerDecided()) return;
    const rt::RoutineScheduler& routines = world().routines();
    const rt::RoutineId caller = routines.outermost(routines.current());
    // Recorded with caller 0, the decision would have no owner: callerDecided would stay false and
    // the judgement that follows would be turned away.
    assert(caller != 0 && "decideByEnding is called from inside an action");
    choiceSelect2::achievementChange(index);
    // When the same action unlocks a second ending, the decision already stands and is not made
    // again.
    if (!m_decided) decided(caller);
}

void plotBase::judge(int score) {
    if (tornDown()) return;
    auto* end = object().getComponent<endControl>();
    if (!end) {
        contentError("endControl", "the script's object has no endControl");
        return;
    }
    // The action that decided by its ending still has its judgement to make.
    const bool judgesItsDecision = callerDecided() && !end->judged();
    if (levelOver() && !judgesItsDecision) {
        // Every other action stopped at the decision: a second judgement of a one-spot level
        // comes from a path that judges twice, a fault of the level.
        if (end->triggerNum == 1)
            rt::log::error(std::string(typeInfo().name) + ": judged a second time (score " +
                           std::to_string(score) + "); the outcome stays");
        return;
    }
    end->judge(score);
    // A judgement need not end the level: while judged() stays false, the other actions go on and
    // later judgements are accepted.
    if (end->judged()) {
        const rt::RoutineScheduler& routines = world().routines();
        decided(routines.outermost(routines.current()));
    }
}

// Asks tornDown and not levelOver, so sounds still play after the outcome is decided. Without a
// sound manager the call does nothing.
void plotBase::playSound(const std::string& key, int room) {
    // A level on its way out is silent: its last frame must not sound in the next play.
    if (tornDown()) return;
    if (soundManager::Instance) soundManager::Instance->PlayAudioEffect(key, room);
}

void plotBase::playInterfaceSound(const std::string& key) {
    if (tornDown()) return;
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio(key);
}

rt::Object* plotBase::findObject(std::string_view name) const {
    return world().find(name);
}

// A null reference is accepted here and in hide, which lets optional fields and diners without a
// table pass through unchecked.
void plotBase::show(const rt::Ref<rt::Object>& object) {
    if (object) object->setActive(true);
}

void plotBase::hide(const rt::Ref<rt::Object>& object) {
    if (object) object->setActive(false);
}

// Reads the object's own flag, so it can be true while a parent is hidden. Null counts as not
// shown.
bool plotBase::shown(const rt::Ref<rt::Object>& object) {
    return object && object->activeSelf();
}

// Leaves the siblings alone: showing child 2 after child 0 leaves both visible until hideChild is
// called.
void plotBase::showChild(const rt::Ref<rt::Object>& group, int index, std::string_view field) {
    if (rt::Object* child = childOf(group, index, field)) child->setActive(true);
}

void plotBase::hideChild(const rt::Ref<rt::Object>& group, int index, std::string_view field) {
    if (rt::Object* child = childOf(group, index, field)) child->setActive(false);
}

int plotBase::randomInt(int low, int high) {
    return rt::random().range(low, high);
}

float plotBase::randomFloat(float low, float high) {
    return rt::random().range(low, high);
}

void plotBase::debugLog(std::string_view line) const {
    if (tornDown()) return;
    rt::log::info(line);
}

void plotBase::errorLog(std::string_view line) const {
    if (tornDown()) return;
    rt::log::error(line);
}

void plotBase::restartFlipBook(const rt::Ref<rt::Object>& object, std::string_view field) const {
    // A null object and an object lacking the component end in the same report, under the field
    // name the caller passes.
    auto* book = object ? object->getComponent<DGTAni>() : nullptr;
    if (!book) {
        contentError(field, "the object carries no flip-book (DGTAni) to restart");
        return;
    }
    book->Restart();
}

void plotBase::playFlipBookOnce(const rt::Ref<rt::Object>& object, std::string_view field) const {
    auto* book = object ? object->getComponent<DGTAni>() : nullptr;
    if (!book) {
        contentError(field, "the object carries no flip-book (DGTAni) to play");
        return;
    }
    book->NewRestart();
}

void plotBase::setAnimatorBool(const rt::Ref<rt::Object>& object, std::string_view parameter,
                               bool value, std::string_view field) const {
    auto* machine = object ? object->getComponent<rt::AnimationStateMachine>() : nullptr;
    if (!machine) {
        contentError(field, "the object carries no animation state machine to set \"" +
                                std::string(parameter) + "\" on");
        return;
    }
    machine->setBool(parameter, value);
}

void plotBase::playFlipBookToEnd(const rt::Ref<rt::Object>& object, std::string_view field) const {
    auto* book = object ? object->getComponent<DGTAni>() : nullptr;
    if (!book) {
        contentError(field, "the object carries no flip-book (DGTAni) to play");
        return;
    }
    book->DoPlay();
}

void plotBase::playSceneTween(const rt::Ref<rt::Object>& object, std::string_view field) const {
    auto* tween = object ? object->getComponent<rt::TweenAnimation>() : nullptr;
    if (!tween) {
        contentError(field, "the object carries no scene tween (TweenAnimation) to play");
        return;
    }
    tween->play();
}

void plotBase::playClip(const rt::Ref<rt::Object>& object, const std::string& clip,
                        std::string_view field) const {
    auto* player = object ? object->getComponent<rt::ClipPlayer>() : nullptr;
    if (!player) {
        contentError(field, "the object carries no clip player (ClipPlayer) to play \"" + clip + "\"");
        return;
    }
    // Stopped first, so that nothing from an earlier clip is still playing when this one starts.
    player->stop();
    player->play(clip);
}

void plotBase::tintScreen(bool dusk) {
    ScreenTintFilter::cameraColor = dusk;
}

// The component is looked up by its type name as text, so a misspelt name is reported at run time
// like a missing component.
void plotBase::enableComponent(const rt::Ref<rt::Object>& object, std::string_view typeName,
                               bool on, std::string_view field) const {
    rt::Component* component = object ? object->getComponent(typeName) : nullptr;
    if (!component) {
        contentError(field, "the object carries no " + std::string(typeName) + " to turn " +
                                (on ? "on" : "off"));
        return;
    }
    component->setEnabled(on);
}

rt::Object* plotBase::childOf(const rt::Ref<rt::Object>& group, int index,
                              std::string_view field) const {
    if (!group) {
        contentError(field, "not set");
        return nullptr;
    }
    // The sign is tested before the cast, because -1 as size_t would become a huge positive
    // number. The upper bound is exclusive: 3 children allow 0 to 2.
    if (index < 0 || static_cast<size_t>(index) >= group->childCount()) {
        contentError(field, "has no child " + std::to_string(index));
        return nullptr;
    }
    return group->child(static_cast<size_t>(index));
}

// The index returned here picks the child in both the hand group and the table groups, so the
// order of itemNameList is part of the scene's content. With duplicate names the first wins.
int plotBase::foodIndex(const std::string& itemName) const {
    auto it = std::find(itemNameList.begin(), itemNameList.end(), itemName);
    if (it == itemNameList.end()) {
        contentError("itemNameList", "'" + itemName + "' is not a servable item");
        return -1;
    }
    return static_cast<int>(it - itemNameList.begin());
}

rt::Tween plotBase::moveLocal(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::moveLocal(object, to, seconds);
}

rt::Tween plotBase::moveLocalX(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalX(object, to, seconds);
}

rt::Tween plotBase::moveLocalY(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalY(object, to, seconds);
}

rt::Tween plotBase::jumpLocal(rt::Object& object, rt::Vec3 to, float power, int jumps,
                              float seconds) {
    return rt::tween::jumpLocal(object, to, power, jumps, seconds);
}

rt::Tween plotBase::moveLocalZ(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalZ(object, to, seconds);
}

rt::Tween plotBase::rotateLocal(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::rotateLocal(object, to, seconds);
}

// The target is the present x angle plus the turn, without wrapping: from 350 by 30 it is 380 and
// not 20, so the turn runs forward 30 degrees and not back 330.
rt::Tween plotBase::turnLocalXBy(rt::Object& object, float degrees, float seconds) {
    rt::Object* turned = &object;
    // The y and z read here stay in the target, and the setter writes all three angles, so another
    // tween should not turn the same object meanwhile.
    const rt::Vec3 from = object.localEulerAngles();
    return rt::tween::to(
        object, [turned] { return turned->localEulerAngles(); },
        [turned](rt::Vec3 angles) { turned->setLocalEulerAngles(angles); },
        rt::Vec3{from.x + degrees, from.y, from.z}, seconds);
}

rt::Tween plotBase::shakeRotation(rt::Object& object, float seconds, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
    return rt::tween::shakeRotation(object, seconds, strength, vibrato, randomness, fadeOut);
}

rt::Tween plotBase::scaleTo(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::scale(object, to, seconds);
}

rt::Tween plotBase::scaleX(rt::Object& object, float to, float seconds) {
    return rt::tween::scaleX(object, to, seconds);
}

rt::Tween plotBase::scaleY(rt::Object& object, float to, float seconds) {
    return rt::tween::scaleY(object, to, seconds);
}

rt::Tween plotBase::shakePosition(rt::Object& object, float seconds, rt::Vec3 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    return rt::tween::shakePosition(object, seconds, strength, vibrato, randomness, snapping,
                                    fadeOut);
}

rt::Sequence plotBase::sequence(rt::Object& owner) {
    return rt::tween::sequence(owner);
}

// Returns an endless sequence that is still empty, for the caller to fill with steps. With running
// false it exists but stands still until setLooping starts it. It never completes, so a routine
// awaiting it would not go on.
rt::Sequence plotBase::loopingSequence(rt::Object& owner, bool running, rt::LoopType type) {
    rt::Sequence s = rt::tween::sequence(owner);
    s->loops(-1, type);
    setLooping(s, running);
    return s;
}

void plotBase::setLooping(rt::Sequence& sequence, bool running) {
    // Freezing the time scale keeps the sequence at its present point, and switching it on again
    // continues from there.
    sequence->timeScale(running ? 1.0f : 0.0f);
}

void plotBase::restartLooping(rt::Sequence& sequence) {
    sequence->restart();
    // restart alone would leave a frozen sequence at time scale 0, back at its start but not
    // moving.
    setLooping(sequence, true);
}

rt::Tween plotBase::tintImage(rt::Object& object, rt::Color color, float seconds) {
    auto* image = object.getComponent<rt::Image>();
    if (!image) {
        contentError(object.name(), "has no image to tint");
        return {};
    }
    return rt::tween::color(*image, color, seconds);
}

rt::Tween plotBase::fillImage(rt::Object& object, float amount, float seconds) {
    auto* image = object.getComponent<rt::Image>();
    if (!image) {
        contentError(object.name(), "has no image to fill");
        return {};
    }
    return rt::tween::fillAmount(*image, amount, seconds);
}

rt::Tween plotBase::resizeRect(rt::Object& object, rt::Vec2 size, float seconds) {
    return rt::tween::sizeDelta(object, size, seconds);
}

// Drives only the alpha, so a colour set during the fade keeps its red, green and blue, whereas
// tintImage drives the whole colour. Without an image the error is reported and an empty tween
// returned.
rt::Tween plotBase::fadeImage(rt::Object& object, float alpha, float seconds) {
    auto* image = object.getComponent<rt::Image>();
    if (!image) {
        contentError(object.name(), "has no image to fade");
        return {};
    }
    // The image may go while the tween runs, so both lambdas hold a Ref and test it instead of
    // using the raw pointer.
    rt::Ref<rt::Image> ref(image);
    return rt::tween::to(
        object, [ref] { return ref ? ref->color().a : 0.0f; },
        [ref](float a) {
            if (ref) ref->setAlpha(a);
        },
        alpha, seconds, image);
}

void plotBase::setImageColor(rt::Object& object, rt::Color color) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setColor(color);
    } else {
        contentError(object.name(), "has no image to colour");
    }
}

void plotBase::setImageAlpha(rt::Object& object, float alpha) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setAlpha(alpha);
    } else {
        contentError(object.name(), "has no image to make transparent");
    }
}

// The position is given in the new parent's coordinates. Local rotation and scale keep their
// numbers, so the object takes on the parent's turn and size; reparentKeepingWorld is the one that
// leaves it looking the same.
void plotBase::moveUnder(rt::Object& object, rt::Object& parent, rt::Vec3 at) {
    object.setParent(&parent, rt::Reparent::KeepLocal);
    object.setLocalPosition(at);
}

void plotBase::destroyObject(const rt::Ref<rt::Object>& object) {
    if (object) object->destroy();
}

void plotBase::setText(rt::Object& object, const std::string& text) {
    if (auto* label = object.getComponent<rt::Text>()) {
        label->setText(text);
    } else {
        contentError(object.name(), "has no text to show \"" + text + "\"");
    }
}

void plotBase::setSprite(rt::Object& object, const std::string& sprite) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setSprite(sprite);
    } else {
        contentError(object.name(), "has no image to show sprite '" + sprite + "'");
    }
}

void plotBase::setNativeSize(rt::Object& object) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setNativeSize();
    } else {
        contentError(object.name(), "has no image to size");
    }
}

// Subtracts the ancestors' angles axis by axis, which gives the wanted world rotation when the
// turns share one axis. For a world z of 90 under parents turned by 30 and 15, the local z becomes
// 45.
void plotBase::setWorldEuler(rt::Object& object, rt::Vec3 euler) {
    for (const rt::Object* up = object.parent(); up; up = up->parent())
        euler = euler - up->localEulerAngles();
    object.setLocalEulerAngles(euler);
}

void plotBase::reparentKeepingWorld(rt::Object& object, rt::Object& parent) {
    object.setParent(&parent, rt::Reparent::KeepWorld);
}

// The three room helpers do nothing, and report nothing, when the scroll view or its slider is
// missing.
void plotBase::settleRoom(const rt::Ref<rt::Object>& scrollView) {
    if (auto* slider = scrollView ? scrollView->getComponent<SliderControl>() : nullptr)
        slider->getTargetValue();
}

void plotBase::stopRoomGlide(const rt::Ref<rt::Object>& scrollView) {
    if (auto* slider = scrollView ? scrollView->getComponent<SliderControl>() : nullptr)
        slider->mNeedMove = false;
}

void plotBase::glideToFirstRoom(const rt::Ref<rt::Object>& scrollView) {
    if (auto* slider = scrollView ? scrollView->getComponent<SliderControl>() : nullptr)
        slider->MoveOne();
}

plotBase::Diner plotBase::makeDiner(std::string spot, rt::Vec3 stop, rt::Ref<rt::Object> table,
                                    std::string tableField, rt::Ref<rt::Object> idle,
                                    rt::Ref<rt::Object> pleased, rt::Ref<rt::Object> displeased,
                                    std::string pleasedVoice, std::string displeasedVoice) {
    Diner d;
    d.spot = std::move(spot);
    d.stop = stop;
    d.table = std::move(table);
    d.tableField = std::move(tableField);
    // Takes a single idle pose; a diner with several needs its idle list filled by the level, and
    // react hides them all.
    d.idle = {std::move(idle)};
    d.pleased = std::move(pleased);
    d.displeased = std::move(displeased);
    d.pleasedVoice = std::move(pleasedVoice);
    d.displeasedVoice = std::move(displeasedVoice);
    return d;
}

// The first match wins, and an entry with an empty spot matches whatever name is asked. Such an
// entry must therefore come last, or the ones behind it are never reached.
const plotBase::Diner* plotBase::findDiner(std::string_view spot) const {
    for (const Diner& d : m_diners)
        if (d.spot.empty() || d.spot == spot) return &d;
    contentError("name", "no diner at spot '" + std::string(spot) + "'");
    return nullptr;
}

// The diner and the item name are taken by value, so the routine keeps its own copies across the
// wait. The food appears in the brother's hand, he walks for 1.5 s, and on arrival it passes from
// the hand to the table.
plotBase::Routine plotBase::walkToServe(Diner diner, std::string itemName, rt::Vec3 rest) {
    const int index = foodIndex(itemName);
    if (index < 0) co_return;
    const bool onTable = diner.table || !diner.tableField.empty();
    rt::Ref<rt::Object> hand = childOf(handfood, index, "handfood");
    rt::Ref<rt::Object> served = onTable ? childOf(diner.table, index, diner.tableField) : nullptr;
    // Everything is looked up before anything is shown, so a content error leaves the scene
    // unchanged.
    if (!hand || (onTable && !served)) co_return;
    if (!broMount) {
        contentError("broMount", "not set");
        co_return;
    }
    show(hand);
    co_await finished(moveLocal(*broMount, diner.stop, 1.5f));
    hide(hand);
    show(served);
    // The walk back is not awaited, so the diner reacts at 1.5 s while the brother is home at 2.5
    // s. Since it does not go through finished, decided does not kill it and he still gets back
    // after the judgement.
    if (broMount) moveLocal(*broMount, rest, 1.0f);
}

plotBase::Routine plotBase::serve(Diner diner, int score, std::string itemName, rt::Vec3 rest,
                                  std::function<void(int)> outcome) {
    // Checked before the blocker shows: a food that cannot be served changes nothing.
    const int index = foodIndex(itemName);
    const bool onTable = diner.table || !diner.tableField.empty();
    // walkToServe makes the same checks but returns without saying that it failed. Without these,
    // a failed walk would still be followed by the reaction and a judgement.
    if (index < 0 || !childOf(handfood, index, "handfood") ||
        (onTable && !childOf(diner.table, index, diner.tableField)) || !broMount)
        co_return;
    isEnd = true;
    // A local of the routine, so input stays blocked through the walk, the reaction and the
    // outcome.
    Blocker blocker = blockInput();
    co_await walkToServe(diner, itemName, rest);
    react(diner, score);
    // A given outcome replaces the judgement, so it has to call judge itself if the level should
    // be judged, as the one in plot9::endAni does.
    if (outcome)
        outcome(score);
    else
        judge(score);
}

void plotBase::react(const Diner& diner, int score) {
    for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
    // Only exactly 3 pleases. A score of 2 shows the displeased pose, even where the level unlocks
    // an ending for it.
    if (score == 3) {
        playSound(diner.pleasedVoice, 1);
        show(diner.pleased);
    } else {
        playSound(diner.displeasedVoice, 1);
        show(diner.displeased);
    }
}

// Accepts one serve per diner entry and puts a later item back, which needs a held slot as putBack
// does. The entry's own spot is the key, so places that share an entry also share the one serve.
bool plotBase::firstServeAt(const Diner& diner, const std::string& itemName) {
    if (std::find(m_servedSpots.begin(), m_servedSpots.end(), diner.spot) == m_servedSpots.end()) {
        m_servedSpots.push_back(diner.spot);
        return true;
    }
    putBack(itemName);
    return false;
}

const plotBase::Diner* plotBase::takeFirstServe(std::string_view spot,
                                                const std::string& itemName) {
    const Diner* diner = findDiner(spot);
    // levelOver comes before firstServeAt, which records the spot: a serve refused after the end
    // must not use it up. Null tells the caller to go no further.
    if (!diner || levelOver() || !firstServeAt(*diner, itemName)) return nullptr;
    return diner;
}

void plotBase::checkActionArguments(std::string_view action,
                                    const std::vector<std::string>& allowed) const {
    // The script sits on "plotManager/plot" under the level's template.
    const rt::Object* top = &object();
    // Two steps up reach the level's template; with fewer parents the climb ends at the topmost
    // object.
    for (int up = 0; up < 2 && top->parent(); ++up) top = top->parent();
    auto check = [&](const rt::Object& at, std::string_view name, const std::string& who) {
        // Bindings to other actions are ignored. For this one, an argument outside the allowed
        // list is reported at the path of the object that carries it.
        if (name != action || std::find(allowed.begin(), allowed.end(), who) != allowed.end())
            return;
        rt::log::contentError({}, at.path(), "who",
                              "'" + who + "' is no argument of " + std::string(action));
    };
    // Walks the whole tree with its own stack instead of recursion. An object may carry both a
    // drop and a click binding, so both are looked at.
    std::vector<const rt::Object*> pending{top};
    while (!pending.empty()) {
        const rt::Object* at = pending.back();
        pending.pop_back();
        if (auto* drop = at->getComponent<complexTrigger>()) check(*at, drop->aniName, drop->who);
        if (auto* click = at->getComponent<complexUiItem>()) check(*at, click->aniName, click->who);
        for (size_t i = 0; i < at->childCount(); ++i) pending.push_back(at->child(i));
    }
}

// Only logs, so a caller has to give up by itself afterwards. The script's type and object path
// are added here, and callers pass just the field and the message.
void plotBase::contentError(std::string_view field, std::string_view message) const {
    rt::log::contentError(std::string(typeInfo().name), object().path(), field, message);
}

}  // namespace game
