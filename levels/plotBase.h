// The common skeleton of the level scripts plot1 .. plot30: the shared scene references and the
// narrow set of calls that level code makes (hand out and put back items, report hint steps,
// unlock endings, judge, play sounds, find, show and hide, tween, serve food).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace game {

/// Base of every level script. A level script is passive: drop targets and clickables call its
/// actions by name, ending spots call its `endAni`. Level code uses only the protected calls
/// below, never the runtime or the other components directly.
class plotBase : public rt::Component {
public:
    RT_COMPONENT(plotBase)

    /// Declares the scene fields shared by the level scripts.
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
    /// Set when the feed ending starts.
    bool isEnd = false;

protected:
    plotBase() = default;

    /// Finds the shared scene parts. Levels that need less override `start` and call the finders
    /// they need.
    void start() override;
    void findItemMount();
    void findTipsLayer();
    void findAniMask();

    // --- items ------------------------------------------------------------------------------
    /// Hands out an item with a pick-up card and the pick-up sound. Answers whether the card
    /// opened: a full bar refuses it (it shakes and logs), and the caller may keep the item in
    /// the scene instead of losing it.
    bool giveItem(const std::string& itemName);
    /// Puts a consumed item straight back into the bar: no card, no sound.
    void putBack(const std::string& itemName);
    /// Whether the bar holds five items (a hand-out would overfill it).
    bool barFull() const;
    /// Shakes the item bar, the answer to a hand-out into a full bar.
    void shakeBar();

    // --- progress ---------------------------------------------------------------------------
    /// Reports a solved hint step of the running level.
    void reportStep(const std::string& key);
    /// Unlocks failure ending `index` (0 .. 58) in the endings store.
    void unlockEnding(int index);
    /// Asks this level's endControl to judge the outcome; 3 is success.
    void judge(int score);

    // --- sound ------------------------------------------------------------------------------
    /// Plays a room effect sound; a sound of an off-screen room is silent.
    void playSound(const std::string& key, int room = 1);

    // --- scene ------------------------------------------------------------------------------
    /// First active object of that name anywhere in the scene; nullptr when none.
    rt::Object* findObject(std::string_view name) const;
    static void show(const rt::Ref<rt::Object>& object);
    static void hide(const rt::Ref<rt::Object>& object);
    static bool shown(const rt::Ref<rt::Object>& object);
    /// Child `index` of `group`; nullptr (logged as a content error) when there is none.
    rt::Object* childOf(const rt::Ref<rt::Object>& group, int index, std::string_view field) const;
    /// Index of `itemName` in `itemNameList`; -1 (logged as a content error) when missing.
    int foodIndex(const std::string& itemName) const;

    // --- tweens -----------------------------------------------------------------------------
    rt::Tween moveLocal(rt::Object& object, rt::Vec3 to, float seconds);
    rt::Tween moveLocalX(rt::Object& object, float to, float seconds);
    rt::Tween moveLocalY(rt::Object& object, float to, float seconds);
    /// A move of the local z; on an interface picture it changes nothing visible, so a sequence
    /// uses it as a step that only measures time.
    rt::Tween moveLocalZ(rt::Object& object, float to, float seconds);
    rt::Tween rotateLocal(rt::Object& object, rt::Vec3 to, float seconds);
    rt::Tween scaleTo(rt::Object& object, rt::Vec3 to, float seconds);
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
    /// Fades the alpha of the object's image to `alpha`.
    rt::Tween fadeImage(rt::Object& object, float alpha, float seconds);
    /// Sets the colour of the object's image at once.
    void setImageColor(rt::Object& object, rt::Color color);
    /// Shows another sprite on the object's image.
    void setSprite(rt::Object& object, const std::string& sprite);
    /// Sizes the object's rectangle to the sprite its image shows.
    void setNativeSize(rt::Object& object);
    /// Makes `object` a child of `parent` where it stands on screen: its world position is kept,
    /// so that a local move that follows starts from the place the player sees.
    static void reparentKeepingWorld(rt::Object& object, rt::Object& parent);
    /// Makes `object` a child of `parent` at the local position `at`, keeping its local rotation
    /// and scale.
    static void moveUnder(rt::Object& object, rt::Object& parent, rt::Vec3 at);
    /// Removes the object from the scene (at the end of the frame); nothing when it is gone.
    static void destroyObject(const rt::Ref<rt::Object>& object);

    // --- timed routines ---------------------------------------------------------------------
    /// A timed routine of this script, started with `startRoutine`: its waits run in scaled game
    /// time (they pause with the settings and hint panels) and it ends with the level.
    using Routine = rt::Routine;
    /// What a routine awaits to wait `seconds` of game time.
    static rt::WaitSeconds waitSeconds(float seconds) { return {seconds}; }

    // --- random numbers ---------------------------------------------------------------------
    /// A real number in [a, b], both ends included, from the game's seedable random source.
    static float randomRange(float a, float b);

    // --- rooms ------------------------------------------------------------------------------
    /// Lets the room pager on `scrollView` ("Scroll View") pick the room to settle on after a
    /// swipe and glide there.
    void settleRoom(const rt::Ref<rt::Object>& scrollView);
    /// Stops a glide of the room pager on `scrollView` where it is, as a touch on the rooms does.
    void stopRoomGlide(const rt::Ref<rt::Object>& scrollView);

    // --- the feed ending --------------------------------------------------------------------
    /// The common walk of `endAni`: shows the blocker and the served food in the brother's hand,
    /// walks him to `stop` in 1.5 s; on arrival moves the food from the hand into the child of
    /// `servedGroup` of the same index, walks him back to `rest` in 1 s and calls `reaction`.
    /// An item missing from `itemNameList` is a content error that ends the serve at once;
    /// `groupField` names the served group's field in that message.
    void serveFood(const std::string& itemName, rt::Vec3 stop, rt::Vec3 rest,
                   const rt::Ref<rt::Object>& servedGroup, std::function<void()> reaction,
                   std::string_view groupField = "tablefood");

    /// The eater's answer once the food is judged: for score 3 the pleased voice "0HaoChi" in
    /// room 1 and `pleased` shown, for any other score the displeased voice "0BuHaoChi" in room 1
    /// and `displeased` shown.
    void answerFood(int score, const rt::Ref<rt::Object>& pleased,
                    const rt::Ref<rt::Object>& displeased);

    /// Logs a content error about this script's field `field`.
    void contentError(std::string_view field, std::string_view message) const;
};

}  // namespace game
