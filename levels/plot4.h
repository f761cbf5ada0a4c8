// Level 4: plum juice for a visitor. The visitor knocks until the door is opened, walks in, sits
// down and puts the bag with the plum down; the juicer, once plugged in and given the plum, runs
// for 3 s and holds the juice. The drink served to the visitor decides the outcome: the juice
// wins, any other drink is ending 4 (the visitor feels unwell, then vomits).
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot4 : public plotBase {
public:
    RT_COMPONENT(plot4)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot4>& t);

    /// The knocking picture at the door, blinked by the knock sequence.
    rt::Ref<rt::Object> nockDoor;
    /// Seconds of one knock step (one show or hide of `nockDoor`).
    float nockDoorInterval = 0.2f;
    /// The closed door, the open door and the cover in the doorway.
    rt::Ref<rt::Object> doorClose, doorOpen, doorMask;
    /// The visitor: child 0 walking in, child 1 seated, child 2 a picture that fades out once the
    /// visitor sits.
    rt::Ref<rt::Object> people;
    /// Child 0: the bag put down.
    rt::Ref<rt::Object> handBag;
    /// The empty juicer, the plum in it and the juice in it (an image faded in).
    rt::Ref<rt::Object> snJuicerInner, snJuicerInnerMume, snJuicerInnerMumeJuice;
    /// The plugged-in plug.
    rt::Ref<rt::Object> snJuicerPlugInstall;
    /// The juicer's lamps: green while it runs, red while idle.
    rt::Ref<rt::Object> snJuicerLampGreen, snJuicerLampRed;
    /// The cover over the juicer while it runs.
    rt::Ref<rt::Object> juicerMask;
    /// Shake lines, shown while the plum pulses.
    rt::Ref<rt::Object> shake;
    /// Item name of the juice handed out.
    std::string itemJuice;
    /// The drinking picture, and its sprites for the scores 0, 1, 2 and 3.
    rt::Ref<rt::Object> drink;
    std::string beerDrink, mumeDrink, milkDrink, juicerDrink;
    /// The visitor's poses after drinking: content, unwell, vomiting.
    rt::Ref<rt::Object> sit, unWell, vomit;

    /// The door was opened; it opens once.
    bool doorIsOpen = false;
    /// The knocking: `nockDoor` blinks three times, then a pause of 2 s, endlessly.
    rt::Sequence doorSequence;
    /// The juicer is running (its 3 s); a second start and taking the juice wait for its end.
    bool isJuicing = false;

    /// The door tapped: it opens, the visitor walks in, sits down and puts the bag down.
    void OnOpenDoor();
    /// The plum dropped into the juicer.
    void OnPutMume();
    /// The juicer started: with the plug in and the plum inside it runs for 3 s and makes juice.
    void OnJuicer();
    /// The juice tapped: the juicer is emptied and the juice handed out with a card.
    void OnGetJuicer();
    /// The drink served: the visitor drinks it; 3 wins, any other score is ending 4.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;

private:
    Routine visit();
    Routine juice();
    Routine pulse();
    Routine end(int score);
};

}  // namespace game
