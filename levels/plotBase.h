// The common skeleton of the level scripts plot1 .. plot30: the shared scene references and the
// narrow set of calls that level code makes (hand out and put back items, report hint steps,
// unlock endings, judge, play sounds, find, show and hide, tween, serve food, run multi-step
// actions as routines).
//
// The end rule lives here, not in the levels: once the play's outcome is decided (or the level is
// being torn down) the calls below hand out nothing, put nothing back, report no step, unlock no
// ending and judge nothing more, and the actions still running stop. Only the action that decided
// goes on, to unlock its own ending after its judgement; a torn-down level does nothing at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace game {

/// Base of every level script. A level script is passive: drop targets and clickables call its
/// actions by name, ending spots call its `endAni`. Level code uses only the protected calls
/// below, never the runtime or the other components directly.
class plotBase : public rt::Component {
public:
    RT_COMPONENT(plotBase)

    /// Declares the scene fields shared by the level scripts (all optional) and makes every field
    /// a level script declares after them required: a scene that leaves one unset is refused at
    /// load with its file, object path and field. Level code declares the fields it may do
    /// without with `optional`, and needs no "not set" checks for the others.
    static void describe(rt::TypeBuilder<plotBase>& t);

    /// The input blocker "itemLayer/aniMask" under "uiLayer"; found on the first frame.
    rt::Ref<rt::Object> aniMask;
    /// "itemMount", whose itemControl hands out items; found on the first frame.
    rt::Ref<rt::Object> itemMount;
    /// "tipsLayer", whose tipsControl takes hint-step reports; found on the first frame.
    rt::Ref<rt::Object> tipsLayer;
    /// The brother, who carries food to an eater.
    rt::Ref<rt::Object> broMount;
    /// The food in the brother's hand: one child per servable item, in `itemNameList` order.
    rt::Ref<rt::Object> handfood;
    /// The food on the eater's table (one-spot levels), same order.
    rt::Ref<rt::Object> tablefood;
    /// The servable items; an item's index here picks the child of every food group.
    std::vector<std::string> itemNameList;
    /// Where the brother stops to serve the single spot (local position).
    rt::Vec3 toPosion;
    /// Set when the feed ending starts (kept for the scenes that read it).
    bool isEnd = false;

    /// One diner of a level that serves food: the ending spot it eats at, where the brother stops,
    /// the table its food lands on, its poses and its voices.
    struct Diner {
        /// The ending spot's name; empty for the single spot of a one-spot level (any name).
        std::string spot;
        /// Where the brother stops to serve (local position under his parent).
        rt::Vec3 stop;
        /// The food group on the diner's table, one child per `itemNameList` entry; none (with
        /// an empty `tableField`) for a diner whose food only leaves the brother's hand.
        rt::Ref<rt::Object> table;
        /// The table's field name, for messages.
        std::string tableField = "tablefood";
        /// The poses hidden when the diner reacts.
        std::vector<rt::Ref<rt::Object>> idle;
        /// The poses shown for a pleasing (score 3) and any other dish.
        rt::Ref<rt::Object> pleased, displeased;
        /// The room-1 voices of the two reactions.
        std::string pleasedVoice = "0HaoChi", displeasedVoice = "0BuHaoChi";
    };

    /// Shows the input blocker for as long as it lives: held in a routine, it is hidden however
    /// the routine ends (done, stopped by the end rule, or torn down with the level). Scopes may
    /// overlap: the blocker hides when the last one ends.
    class Blocker {
    public:
        explicit Blocker(plotBase& owner);
        Blocker(Blocker&& other) noexcept;
        Blocker& operator=(Blocker&&) = delete;
        Blocker(const Blocker&) = delete;
        ~Blocker();

    private:
        rt::Ref<plotBase> m_owner;
        rt::Ref<rt::Object> m_mask;
    };

protected:
    plotBase() = default;

    /// Finds the shared scene parts, takes the diner table and checks the food groups and the
    /// ending spots against `itemNameList` (content errors, once). Levels that override it call
    /// it first.
    void start() override;
    /// Finds "itemMount" (the bar), for levels that override `start` and need only some parts.
    void findItemMount();
    /// Finds "tipsLayer" (the hint panel).
    void findTipsLayer();
    /// Finds the input blocker "uiLayer/itemLayer/aniMask".
    void findAniMask();
    /// A row of a diner table: a diner with one idle pose, its reaction poses and voices.
    static Diner makeDiner(std::string spot, rt::Vec3 stop, rt::Ref<rt::Object> table,
                           std::string tableField, rt::Ref<rt::Object> idle,
                           rt::Ref<rt::Object> pleased, rt::Ref<rt::Object> displeased,
                           std::string pleasedVoice, std::string displeasedVoice);
    /// The level's diners, asked once on the first frame; none by default.
    virtual std::vector<Diner> dinerTable() { return {}; }

    // --- the end rule -----------------------------------------------------------------------
    /// The play's outcome is decided (its end screen shows or is on its way) or the level is
    /// being torn down.
    bool levelOver() const;
    /// The level is being removed (a retry, the level select): nothing of it may act any more.
    bool tornDown() const;

    // --- multi-step actions -----------------------------------------------------------------
    /// A timed routine of this script: its waits run in scaled game time (they pause with the
    /// settings and hint panels) and it ends with the level.
    using Routine = rt::Routine;
    /// Starts a multi-step action of the level and answers its id (0 once the level is over, or
    /// when it ended at once). An action still running when another one decides the outcome is
    /// stopped there, and the tween it awaits is stopped where it stands.
    rt::RoutineId act(Routine routine);
    /// Stops an action started by `act` (one action ending another); nothing for 0 or one ended.
    void stopAction(rt::RoutineId action);
    /// What a routine awaits to wait `seconds` of game time.
    static rt::WaitSeconds waitSeconds(float seconds) { return {seconds}; }
    /// What a routine awaits to wait for a tween (or sequence) to end: it resumes in the frame
    /// the tween completes, right after it: `co_await finished(moveLocalY(*egg, 25, 0.5f));`
    rt::WaitEvent finished(const rt::Tween& tween);
    rt::WaitEvent finished(const rt::Sequence& sequence);
    /// Toggles `object` `times` times, `interval` seconds apart, starting after one interval.
    Routine blink(rt::Ref<rt::Object> object, int times, float interval);
    /// Shows the input blocker until the returned scope ends.
    [[nodiscard]] Blocker blockInput();

    // --- items ------------------------------------------------------------------------------
    /// Hands out an item with a pick-up card and the pick-up sound; a non-empty `label` is
    /// written on the item (its first child's text), and comes back as `droppedLabel` when the
    /// item is dropped on a target. Answers whether the card opened: a full bar refuses it (it
    /// shakes and logs), and so does a level that is over; the caller must keep the item
    /// somewhere (or use `handOut`).
    [[nodiscard]] bool giveItem(const std::string& itemName, const std::string& label = {});
    /// Hands out an item, or, when the bar refuses it, shows `keptInScene` (a pick-up of the
    /// same item in the scene) so that the player can take it later. Nothing once over. A
    /// refusal while that pick-up is already shown is a content error naming the pick-up.
    void handOut(const std::string& itemName, const rt::Ref<rt::Object>& keptInScene);
    /// Puts a consumed item straight back into the bar: no card, no sound. Uses the slot that
    /// `holdSlot` kept for it, if any. Nothing once the level is over.
    void putBack(const std::string& itemName);
    /// Keeps a slot free for a put-back that comes later than its drop: call it when the tool
    /// is taken, so that hand-outs meanwhile cannot fill the bar and refuse the put-back.
    void holdSlot();
    /// Hands out with a pick-up card an item whose slot `holdSlot` kept since its action took
    /// another item: the held slot is given up to the card, so hand-outs meanwhile cannot have
    /// filled the bar. `label` as for `giveItem`. Answers whether the card opened, as `giveItem`
    /// does.
    [[nodiscard]] bool giveHeldItem(const std::string& itemName, const std::string& label = {});
    /// Whether a hand-out would find the bar full (open cards and held slots count).
    bool barFull() const;
    /// How many hand-outs the bar still takes (open cards and held slots count as filled), for
    /// an action that hands out several items at once.
    int freeSlots() const;
    /// Whether an item of that name is in the bar.
    bool holdsItem(std::string_view itemName) const;
    /// The slot (0 .. 4) holding an item of that name; -1 when none does.
    int slotOf(std::string_view itemName) const;
    /// Shakes the item bar, the answer to a hand-out into a full bar.
    void shakeBar();
    /// Shakes the slot of every item of that name in the bar for 2 s (a fading position shake,
    /// eased linearly), the answer to a second one of a kind the level allows only once. A slot
    /// still shaking is first set back to its resting place, so it never ends up displaced.
    /// Answers how many slots shake.
    int shakeSlotsHolding(std::string_view itemName);
    /// The label of the last labelled item dropped on a drop target ("" when none since it was
    /// cleared).
    static const std::string& droppedLabel();
    /// Forgets that label once the level has used it, so that a later drop of an item without
    /// one is not read with a stale label.
    static void clearDroppedLabel();

    // --- progress ---------------------------------------------------------------------------
    /// Reports a solved hint step of the running level (not once over, but for the action that
    /// decided).
    void reportStep(const std::string& key);
    /// Unlocks failure ending `index` (0 .. 58) in the endings store (not once over, but for the
    /// action that decided).
    void unlockEnding(int index);
    /// Unlocks failure ending `index` and decides the play's outcome there, for an action whose
    /// ending comes before its judgement: the other actions stop at once, and only the calling
    /// action still reports, unlocks and judges. Call it from inside an action started by `act`;
    /// nothing once another action has decided.
    void decideByEnding(int index);
    /// Asks this level's endControl to judge the outcome; 3 is success. Once the outcome is
    /// decided it judges nothing more; a second judgement of a one-spot level is an error line.
    void judge(int score);

    // --- sound ------------------------------------------------------------------------------
    /// Plays a room effect sound; a sound of an off-screen room, or of a torn-down level, is
    /// silent.
    void playSound(const std::string& key, int room = 1);
    /// Plays an interface sound (a button's), heard in every room; silent once torn down.
    void playInterfaceSound(const std::string& key);

    // --- scene ------------------------------------------------------------------------------
    /// First active object of that name anywhere in the scene; nullptr when none.
    rt::Object* findObject(std::string_view name) const;
    /// Shows the object; nothing when it is gone.
    static void show(const rt::Ref<rt::Object>& object);
    /// Hides the object; nothing when it is gone.
    static void hide(const rt::Ref<rt::Object>& object);
    /// Whether the object is there and shown itself (its parents aside).
    static bool shown(const rt::Ref<rt::Object>& object);
    /// Child `index` of `group`; nullptr (logged as a content error) when there is none.
    rt::Object* childOf(const rt::Ref<rt::Object>& group, int index, std::string_view field) const;
    /// Shows or hides child `index` of `group` (a content error when there is none).
    void showChild(const rt::Ref<rt::Object>& group, int index, std::string_view field);
    void hideChild(const rt::Ref<rt::Object>& group, int index, std::string_view field);
    /// Index of `itemName` in `itemNameList`; -1 (logged as a content error) when missing.
    int foodIndex(const std::string& itemName) const;
    /// A whole number in [low, high) from the world's seeded generator.
    int randomInt(int low, int high);
    /// A real number in [low, high] from the world's seeded generator.
    float randomFloat(float low, float high);
    /// Writes a line of the level's own to the debug log (nothing once the level is torn down).
    void debugLog(std::string_view line) const;
    /// Writes a line of the level's own to the log at error level (nothing once torn down).
    void errorLog(std::string_view line) const;
    /// Runs the flip-book animator on `object` again from its first frame; `field` names the
    /// object in the content error logged when it carries none. A flip-book whose object was
    /// hidden until now builds its play on its first frame: give it `isRestart` in the scene so
    /// that showing it starts the play at once.
    void restartFlipBook(const rt::Ref<rt::Object>& object, std::string_view field) const;
    /// Plays one cycle of the flip-book animator on `object` from its first frame, without its
    /// pause, repeats or end objects (a splash); `field` names the object in the content error
    /// logged when it carries none. It may be called before the object is first shown: give the
    /// flip-book `loop` 1 so that its first showing plays the same single cycle.
    void playFlipBookOnce(const rt::Ref<rt::Object>& object, std::string_view field) const;
    /// Plays one cycle of the flip-book animator on `object`, after which the object hides and
    /// the flip-book's end objects show (a speech bubble giving way to its reply); `field` names
    /// the object in the content error logged when it carries none.
    void playFlipBookToEnd(const rt::Ref<rt::Object>& object, std::string_view field) const;
    /// Plays the tween set up in the scene (TweenAnimation) on `object` from where it stands;
    /// `field` names the object in the content error logged when it carries none.
    void playSceneTween(const rt::Ref<rt::Object>& object, std::string_view field) const;

    /// Sets the boolean parameter `parameter` of the animation state machine on `object`, which
    /// takes the transition it opens at once; `field` names the object in the content error logged
    /// when it carries no state machine.
    void setAnimatorBool(const rt::Ref<rt::Object>& object, std::string_view parameter, bool value,
                         std::string_view field) const;

    /// Plays the clip `clip` of the clip player on `object` from its start (the player stops
    /// first); `field` names the object in the content error logged when it carries no player.
    void playClip(const rt::Ref<rt::Object>& object, const std::string& clip,
                  std::string_view field) const;
    /// Turns the screen's dusk tint on (the picture drifts toward it) or off.
    static void tintScreen(bool dusk);
    /// Turns the component of type `typeName` on `object` on or off (its enable or disable
    /// handler runs); `field` names the object in the content error logged when it carries none.
    void enableComponent(const rt::Ref<rt::Object>& object, std::string_view typeName, bool on,
                         std::string_view field) const;

    // --- tweens -----------------------------------------------------------------------------
    /// Moves the local position to `to` (out-quad unless given another ease).
    rt::Tween moveLocal(rt::Object& object, rt::Vec3 to, float seconds);
    /// Moves the local x (or y) to `to`, leaving the other axes.
    rt::Tween moveLocalX(rt::Object& object, float to, float seconds);
    rt::Tween moveLocalY(rt::Object& object, float to, float seconds);
    /// A move of the local z; on an interface picture it changes nothing visible, so a sequence
    /// uses it as a step that only measures time.
    rt::Tween moveLocalZ(rt::Object& object, float to, float seconds);
    /// Turns the local Euler angles to `to` the shorter way.
    rt::Tween rotateLocal(rt::Object& object, rt::Vec3 to, float seconds);
    /// Turns the local x angle `degrees` further than it stands, through the whole angle, leaving
    /// y and z: for an object under an unturned parent and with no y angle, the same as a turn
    /// about the world x axis added to its rotation (a lever flipping over).
    rt::Tween turnLocalXBy(rt::Object& object, float degrees, float seconds);
    /// Scales the local scale to `to`.
    rt::Tween scaleTo(rt::Object& object, rt::Vec3 to, float seconds);
    /// Scales one axis of the local scale, leaving the others.
    rt::Tween scaleX(rt::Object& object, float to, float seconds);
    rt::Tween scaleY(rt::Object& object, float to, float seconds);
    /// Shakes the local position around where it is, fading out, and ends exactly there.
    rt::Tween shakePosition(rt::Object& object, float seconds, rt::Vec3 strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut);
    /// `jumps` hops onto the local position `to`, each rising `power` above the straight path.
    rt::Tween jumpLocal(rt::Object& object, rt::Vec3 to, float power, int jumps, float seconds);
    /// Shakes the local z angle by up to `strength` degrees, swinging `vibrato` times a second.
    rt::Tween shakeRotation(rt::Object& object, float seconds, float strength, int vibrato,
                            float randomness, bool fadeOut);
    /// An empty tween sequence that ends with `owner`.
    rt::Sequence sequence(rt::Object& owner);
    /// An empty sequence that ends with `owner` and repeats for good once built; it starts
    /// running unless `running` is false. `type` says how each repeat runs (a yoyo runs every
    /// second pass backwards).
    rt::Sequence loopingSequence(rt::Object& owner, bool running = true,
                                 rt::LoopType type = rt::LoopType::Restart);
    /// Runs or freezes a looping sequence where it stands.
    static void setLooping(rt::Sequence& sequence, bool running);
    /// Runs a looping sequence again from its start (a frozen one too).
    static void restartLooping(rt::Sequence& sequence);
    /// Fades the alpha of the object's image to `alpha`.
    rt::Tween fadeImage(rt::Object& object, float alpha, float seconds);
    /// Turns the colour of the object's image, alpha included, to `color`.
    rt::Tween tintImage(rt::Object& object, rt::Color color, float seconds);
    /// Changes the drawn part of the object's image to `amount` (0 .. 1).
    rt::Tween fillImage(rt::Object& object, float amount, float seconds);
    /// Resizes the object's rectangle to `size`.
    rt::Tween resizeRect(rt::Object& object, rt::Vec2 size, float seconds);
    /// Sets the colour of the object's image at once.
    void setImageColor(rt::Object& object, rt::Color color);
    /// Writes `text` on the object's text widget (a content error naming the object when it
    /// has none).
    void setText(rt::Object& object, const std::string& text);
    /// Sets only the alpha of the object's image at once, keeping its colour.
    void setImageAlpha(rt::Object& object, float alpha);
    /// Shows another sprite on the object's image.
    void setSprite(rt::Object& object, const std::string& sprite);
    /// Sizes the object's rectangle to the sprite its image shows.
    void setNativeSize(rt::Object& object);
    /// Sets the object's world Euler angles at once (a y turn of 180 degrees draws it mirrored):
    /// its parents' angles are taken off, which is exact while each of them turns about one
    /// axis at most.
    static void setWorldEuler(rt::Object& object, rt::Vec3 euler);
    /// Makes `object` a child of `parent` where it stands on screen: its world position is kept,
    /// so that a local move that follows starts from the place the player sees.
    static void reparentKeepingWorld(rt::Object& object, rt::Object& parent);
    /// Makes `object` a child of `parent` at the local position `at`, keeping its local rotation
    /// and scale.
    static void moveUnder(rt::Object& object, rt::Object& parent, rt::Vec3 at);
    /// Removes the object from the scene (at the end of the frame); nothing when it is gone.
    static void destroyObject(const rt::Ref<rt::Object>& object);

    // --- rooms ------------------------------------------------------------------------------
    /// Lets the room pager on `scrollView` ("Scroll View") pick the room to settle on after a
    /// swipe and glide there.
    void settleRoom(const rt::Ref<rt::Object>& scrollView);
    /// Stops a glide of the room pager on `scrollView` where it is, as a touch on the rooms does.
    void stopRoomGlide(const rt::Ref<rt::Object>& scrollView);
    /// Makes the room pager on `scrollView` glide back to room 1 (its sounds audible there).
    void glideToFirstRoom(const rt::Ref<rt::Object>& scrollView);

    // --- the feed ending --------------------------------------------------------------------
    /// The diner eating at `spot`; nullptr and a content error (naming `spot`) when the level
    /// has none there. Look it up before showing anything, so a wrong name never leaves the
    /// blocker on.
    const Diner* findDiner(std::string_view spot) const;
    /// The walk of a serve, to await in a routine: shows the served food in the brother's hand,
    /// walks him to the diner's stop in 1.5 s, moves the food onto the diner's table (or, for a
    /// diner without one, only hides it) and sends him back to `rest` in 1 s (not awaited). An
    /// item missing from `itemNameList` or a food group without its child is a content error
    /// that ends the walk before it starts.
    Routine walkToServe(Diner diner, std::string itemName, rt::Vec3 rest);
    /// The whole feed ending at `diner`, as an action: the blocker for its length, the walk,
    /// the diner's reaction (`react`), then `outcome(score)` (by default `judge(score)`),
    /// where a level unlocks its endings and judges. A food that cannot be served ends it
    /// before anything shows.
    Routine serve(Diner diner, int score, std::string itemName, rt::Vec3 rest,
                  std::function<void(int score)> outcome = {});
    /// The diner's reaction to a judged dish: its idle poses hidden, then for score 3 the pleased
    /// voice and pose, for any other score the displeased ones.
    void react(const Diner& diner, int score);
    /// Whether `diner`'s spot takes this serve: once a spot has been served in this play it
    /// refuses the next dish and puts `itemName` straight back (no walk, no judgement), so that a
    /// level whose diners must all be pleased cannot be won by pleasing one of them twice.
    bool firstServeAt(const Diner& diner, const std::string& itemName);
    /// The diner a serve at `spot` goes to, for levels that take one serve per spot: nullptr
    /// when the spot is unknown (a content error), the play is over, or the spot was served
    /// already (the dish goes straight back, see `firstServeAt`).
    const Diner* takeFirstServe(std::string_view spot, const std::string& itemName);

    /// Checks on the first frame the argument that the level's drop targets and clickables pass
    /// to `action`: each one whose `who` is not among `allowed` is a content error naming its
    /// object, so a scene that would call the action with a bad argument is said at load.
    void checkActionArguments(std::string_view action,
                              const std::vector<std::string>& allowed) const;

    /// Logs a content error about this script's field `field`.
    void contentError(std::string_view field, std::string_view message) const;

private:
    /// Whether the code running now belongs to the action that decided the outcome.
    bool callerDecided() const;
    /// The outcome was just decided by the routine `decider` (0: not by a routine): every other
    /// action stops, and the tweens they awaited stop where they stand.
    void decided(rt::RoutineId decider);
    void checkServing() const;

    struct Awaited {
        rt::RoutineId action;
        std::function<void()> stop;   // kills the awaited tween
        std::function<bool()> alive;  // it still plays
    };
    std::vector<Diner> m_diners;
    std::vector<std::string> m_servedSpots;  // spots served in this play (firstServeAt)
    std::vector<rt::RoutineId> m_actions;    // started by `act`, outermost routines
    std::vector<Awaited> m_awaited;          // tweens the actions wait for
    struct SlotShake {
        rt::Ref<rt::Object> slot;
        rt::Vec3 rest;  // where the slot stood before its shake began
        rt::Tween shake;
    };
    std::vector<SlotShake> m_slotShakes;     // the slots shaken by shakeSlotsHolding
    rt::RoutineId m_decider = 0;             // the action that decided the outcome
    bool m_decided = false;
    int m_blockers = 0;  // live Blocker scopes
};

}  // namespace game
