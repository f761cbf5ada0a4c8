// Level 14: a fair with a stage. The brother prays before the god statue with a coin and gets a
// bowl of rice; sis comforts the gloomy black, who then takes the suit and goes on stage; the rice
// he chews into wine wins the crowd over (the success). The coin pressed on black makes him stand
// up puzzled and angry (ending 25); a tap on the statue makes it strike back (ending 26); the suit
// on the brother sends him on stage to be booed and pelted (ending 38).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot14 : public plotBase {
public:
    RT_COMPONENT(plot14)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot14>& t);

    // --- the brother ------------------------------------------------------------------------
    /// His poses: waiting; embarrassed; praying; shielding himself; in the suit on stage.
    rt::Ref<rt::Object> normalBro, awkwardBro, prayerBro, defenseBro, suitBro;

    // --- black ------------------------------------------------------------------------------
    /// His poses: sitting gloomy; standing up puzzled; angry; refusing the suit; in the suit on
    /// stage.
    rt::Ref<rt::Object> normalBlack, standBlack, angryBlack, shakingBlack, suitBlack;

    // --- sis --------------------------------------------------------------------------------
    /// Her poses: waiting; comforting black (shown by the scene's trigger, not by this script).
    rt::Ref<rt::Object> normalSis, comfortSis;

    // --- the crowd --------------------------------------------------------------------------
    /// The four spectators plain, jeering and cheering.
    rt::Ref<rt::Object> np2, np3, np4, np5, ap2, ap3, ap4, ap5, hp2, hp3, hp4, hp5;
    /// What the crowd throws at the stage, in three pairs.
    rt::Ref<rt::Object> l1, g1, l2, g2, l3, g3;

    // --- the god statue ---------------------------------------------------------------------
    /// The statue at rest and striking.
    rt::Ref<rt::Object> godNormal, godHit;
    /// The bowl before the statue.
    rt::Ref<rt::Object> riceBowl;

    // --- the show ---------------------------------------------------------------------------
    /// The picture faded in behind the show; the rice being chewed; the hand that holds it out;
    /// the wine it turns into.
    rt::Ref<rt::Object> bg2, ChewingWine, hand, Wine;

    // --- the thought bubbles ----------------------------------------------------------------
    /// Sprites of a bubble growing (four frames) and of the grown bubble (three frames).
    std::string bubble1, bubble2, bubble3, bubble4, bubbleR1, bubbleR2, bubbleR3;
    /// The candy bubble over sis, growing and grown, and the candy in it.
    rt::Ref<rt::Object> sisBubble, sisBubbleR, imageCandy;
    /// The wine bubble over the crowd, growing and grown, and the wine in it.
    rt::Ref<rt::Object> otherBubble, otherBubbleR, imageWine;
    /// "Scroll View", the room pager the stage scenes glide back to room 1; found on the first
    /// frame.
    rt::Ref<rt::Object> scrollView;

    // --- state ------------------------------------------------------------------------------
    /// The candy bubble is showing.
    bool isSisBubble = false;
    /// The wine bubble is showing.
    bool isOtherBubble = false;
    /// Flip-books of the four bubble images, endless loops of 0.2 s frames from the first frame.
    rt::Sequence bubble1Sequence, bubbleR1Sequence, bubble2Sequence, bubbleR2Sequence;

    /// The candy bubble over sis for 3 s; ignored while it shows.
    void OnBubble1();
    /// The wine bubble over the crowd, with the crowd's noise, for 3 s; ignored while it shows.
    void OnBubble2();
    /// The brother prays for the coin; the bowl of rice leaves the statue for the bar.
    void OnGetRice();
    /// The suit dropped on black: once sis comforts him he wears it on stage (the view glides
    /// back to room 1); before, he refuses it for 2 s and the suit goes back to the bar.
    void OnBlackSuit();
    /// The show: black chews the rice into wine and the crowd cheers; the success 3 s later.
    void OnSuccess();
    /// Ending 25: black stands up puzzled, then turns angry.
    void OnBlackPaper();
    /// Ending 26: the statue slides over and strikes the brother.
    void OnHit();
    /// Ending 38: the brother goes on stage in the suit and is booed and pelted.
    void OnBroSuit();

    /// Hides the brother's waiting, embarrassed and praying poses.
    void SetBroN();
    /// Hides the plain spectators.
    void SetPN();
    /// Shows the jeering spectators.
    void SetAPY();
    /// Shows the cheering spectators.
    void SetHPY();

protected:
    void start() override;

private:
    Routine Bubble(bool candy);
    Routine BlackSuit();
    Routine Success();
    Routine BlackPaper();
    Routine Hit();
    Routine BroSuit();
    /// A flip-book of `frames` on `image`, running from now on.
    rt::Sequence flipBook(rt::Ref<rt::Object> image, std::vector<std::string> frames);
};

}  // namespace game
