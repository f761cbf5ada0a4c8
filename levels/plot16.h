// Level 16: sis asleep, red and black waiting beside a small boy. The cola cooled in the well
// buys red's camera; the jade pendant takes the brother to another room and back, where the
// lollipop waits, and the lollipop wakes sis happy (the success). A second photo of sleeping sis
// wakes her angry (ending 29); a tap on the small boy makes him cry (ending 30).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot16 : public plotBase {
public:
    RT_COMPONENT(plot16)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot16>& t);

    // --- sis --------------------------------------------------------------------------------
    /// Her poses: asleep; awake; pleased; angry.
    rt::Ref<rt::Object> sisNormal, sisAwake, sisOk, sisAngry;
    /// The sleep bubble growing over her, again and again.
    rt::Ref<rt::Object> sleepBubble;

    // --- the dream bubble -------------------------------------------------------------------
    /// Sprites of the bubble growing (four frames) and of the grown bubble (three frames).
    std::string bubble1, bubble2, bubble3, bubble4, bubbleR1, bubbleR2, bubbleR3;
    /// The bubble growing, the grown bubble, and the candy in it.
    rt::Ref<rt::Object> sisBubble, sisBubbleR, imageCandy;

    // --- red --------------------------------------------------------------------------------
    /// His poses: waiting; happy; drinking; refusing; the two head frames of the happy pair; the
    /// camera he holds until he gives it.
    rt::Ref<rt::Object> redNormal, redHappy, redDrink, redNo, redhead1, redhead2, camera;

    // --- black ------------------------------------------------------------------------------
    /// His poses: waiting; happy; refusing; the two head frames; the brother he pictures while
    /// he refuses.
    rt::Ref<rt::Object> blackNormal, blackHappy, blackNo, blackhead1, blackhead2, bbro;

    // --- the well and the faucet ------------------------------------------------------------
    /// The empty bucket, the bucket of water, the bucket with the cola; the falling drop.
    rt::Ref<rt::Object> bucket, bucketWater, bucketCola, snFaucetWater;

    // --- the photo --------------------------------------------------------------------------
    /// The two flash images and the photo popping out.
    rt::Ref<rt::Object> anip1, anip2, tp;

    // --- the crossing -----------------------------------------------------------------------
    /// The brother rising away (two pictures); his head once he arrives; the other room; the
    /// picture faded in over the scene.
    rt::Ref<rt::Object> bro1, bro2, head, room3, roomMask;

    // --- the small boy and the end ----------------------------------------------------------
    /// The small boy waiting and crying.
    rt::Ref<rt::Object> sbroNormal, sbroCry;
    /// The two end pictures, cross-faded after the success.
    rt::Ref<rt::Object> endpic1, endpic2;
    /// The foods on sis's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis;
    /// Where the brother stops to serve sis (local position).
    rt::Vec3 sisposition;

    // --- state ------------------------------------------------------------------------------
    /// The faucet drips; read at the end of each drop's fall.
    bool faucetOn = false;
    /// The dream bubble is showing.
    bool isSisBubble = false;
    /// Photos of sis taken: the first is kept, any other wakes her.
    int cameraNum = 0;
    /// The brother is on this side: the next crossing shows `room3`.
    bool inNow = true;
    /// The drip, the two bubble flip-books and the sleep bubble: endless from the first frame.
    rt::Sequence waterSequence, bubble1Sequence, bubbleR1Sequence, sleepSequence;

    /// Turns the drip on or off; the drop shows or hides at the end of its current fall.
    void OnFaucetOn();
    /// The pot dropped on the well: the empty bucket fills with water; a filled one hands the pot
    /// back.
    void OnWellWater();
    /// The cola dropped on the well: it goes into the empty bucket; a filled one hands it back.
    void OnWellCola();
    /// The water offered to black: he refuses it for 2 s and it goes back to the bar.
    void OnBlackDrink();
    /// The cooled cola for red: he drinks it and gives the camera.
    void OnRedCola();
    /// The warm cola for red: he refuses it for 1 s and it goes back to the bar.
    void OnRedNo();
    /// The photo shown to red and black: both happy, their heads nodding for 80 s.
    void OnTwoHappy();
    /// The candy dream bubble over sis for 3 s; ignored while it shows.
    void OnBubble1();
    /// The camera flashes at sleeping sis: the first photo comes to the bar with the camera, a
    /// second one wakes her angry (ending 29).
    void OnCameraSis();
    /// The jade pendant takes the brother to the other room, or back, in 2 s.
    void OnCrossing();
    /// Ending 30: the small boy cries.
    void OnRush();
    /// The feed ending at "sisMount": the brother serves, sis wakes pleased for score 3, then the
    /// judgement.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    Routine BlackDrink();
    Routine RedCola();
    Routine RedNo();
    Routine TwoHappy();
    Routine Bubble();
    Routine CameraSis();
    Routine Crossing();
    Routine Rush();
    Routine Serve(int score, std::string itemName);
    /// A flip-book of `frames` on `image`, running from now on.
    rt::Sequence flipBook(rt::Ref<rt::Object> image, std::vector<std::string> frames);
};

}  // namespace game
