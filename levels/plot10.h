// Level 10: tea in two rooms. In the kitchen (room 1) fresh tea leaves are cut, roasted in the
// pan and brewed in the teapot, which turns from water to tea to milk tea, and the cup is filled
// from it. In the yard (room 2) three diners, red, sis and black, wait for their drinks; a thirsty
// crow by a pitcher with little water drinks only once a cup of water fills it, then flies off
// and drops the key of the lock. A stone thrown by the brother at a diner or at the crow ends the
// level badly.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot10 : public plotBase {
public:
    RT_COMPONENT(plot10)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot10>& t);

    // --- the crow ---------------------------------------------------------------------------
    /// The crow; its image shows one of the six sprites below.
    rt::Ref<rt::Object> crow;
    /// Its waiting, drinking and flying sprites, two of each.
    std::string wait1, wait2, drink1, drink2, fly1, fly2;
    /// The crow's three flip-books, built on the first frame; only the waiting one runs at first.
    rt::Sequence crowWaitSequence, crowDrinkSequence, crowFlySequence;

    // --- the pitcher ------------------------------------------------------------------------
    /// The water levels in the pitcher, from the lowest (shown at first) to full.
    rt::Ref<rt::Object> water1, water2, water3, water4, water5;
    /// The stones dropped in, one per level they raised.
    rt::Ref<rt::Object> stone1, stone2, stone3;
    /// The key the crow drops when it flies off; a pick-up once it has fallen.
    rt::Ref<rt::Object> key;

    // --- the lock ---------------------------------------------------------------------------
    /// The lock and the mask in front of what it guards.
    rt::Ref<rt::Object> snlock, lockMask;

    // --- the tea ----------------------------------------------------------------------------
    /// The scissors cutting the tea plant, their two sprites and their flip-book.
    rt::Ref<rt::Object> scissors;
    std::string scissorsOpen, scissorsClose;
    rt::Sequence scissorsSequence;
    /// The pan the fresh leaves are roasted in.
    rt::Ref<rt::Object> pan;

    // --- the teapot and the cup -------------------------------------------------------------
    /// The teapot with each of its three contents; one shows at a time, all at one place.
    rt::Ref<rt::Object> teapotWater, teapotTea, teapotAsamu;
    /// The steam of a brew.
    rt::Ref<rt::Object> smoke;
    /// The empty cup being filled, and the cup filled with water, tea or milk tea.
    rt::Ref<rt::Object> Cup, snWaterCup, snTeaCup, snAsamuCup;

    // --- the brother ------------------------------------------------------------------------
    /// The brother who throws, crying after the crow's revenge, and his stone in flight.
    rt::Ref<rt::Object> bro, crybro, broStone;
    /// A cover over the whole scene, shown for a throw and left shown: the level is over.
    rt::Ref<rt::Object> maskAll;

    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> normalRed, normalSis, normalBlack;
    rt::Ref<rt::Object> angryRed, angrySis, angryBlack;
    /// Sis's bump, shown when she is hit and hidden when another diner is.
    rt::Ref<rt::Object> sisBao;
    /// The cola shown with red's normal pose.
    rt::Ref<rt::Object> redCola;
    /// Where a thrown stone lands on each diner and on the crow (local to the stone's parent).
    rt::Vec3 redPos, sisPos, blackPos, crowPos;

    // --- the feed ending --------------------------------------------------------------------
    /// Where the brother stops to serve each diner (local to his parent).
    rt::Vec3 redPosion, blackPosion, sisosion;
    /// The served drinks on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endBlack, endSis;
    /// The diners refusing a drink.
    rt::Ref<rt::Object> redno, blackno, sisno;
    /// The diners drinking: child 0 and child 1 are the two pictures of the drink.
    rt::Ref<rt::Object> reddrink, blackdrink, sisdrink;
    rt::Sequence redSequence, blackSequence, sisSequence;

    // --- item names -------------------------------------------------------------------------
    std::string itemTeaFresh, itemTea, itemWaterCup, itemTeaCup, itemAsamuCup;
    /// The put-backs: the empty cup and a stone.
    std::string itemCup, itemStone;

    // --- hand-outs kept in the scene --------------------------------------------------------
    /// The fresh leaves, the roasted tea and the three filled cups left where they were made
    /// when the bar had no room for their card; each is a pick-up tapped once there is room.
    rt::Ref<rt::Object> keptTeaFresh, keptTea, keptWaterCup, keptTeaCup, keptAsamuCup;

    // --- state ------------------------------------------------------------------------------
    /// The pitcher's level, 1 .. 4; 4 also after a cup of water.
    int waterLevel = 1;
    /// The key has not fallen yet.
    bool dropKey = true;
    /// A pour into the cup runs.
    bool isPour = false;
    /// A brew runs.
    bool isTo = false;

    /// A stone dropped into the pitcher raises the water one level (three at most; a fourth
    /// comes back), and the crow tries to drink.
    void OnPutStone();
    /// A cup of water fills the pitcher: the crow drinks, flies off and drops the key (once).
    void OnPutWater();
    /// The key opens the lock.
    void OnUnLock();
    /// The tea plant tapped: the scissors cut for 2 s, then the fresh leaves.
    void OnGetTeaFresh();
    /// The fresh leaves roasted: the pan shakes 2 s, then the tea.
    void OnGetTea();
    /// The empty cup filled from the teapot with water, tea or milk tea.
    void OnWaterPour();
    void OnTeaPour();
    void OnAsamuPour();
    /// The teapot's water becomes tea; its tea becomes milk tea.
    void OnToTea();
    void OnToAsamu();
    /// The brother throws a stone at `who` ("red", "sis", "black" or "crow"): ending 16 for a
    /// diner, 17 for the crow, which strikes back; the level fails.
    void OnStoneAttack(std::string who);
    /// A drink served at the spot `name`: the diner drinks on score 3 and refuses otherwise; the
    /// level succeeds when every spot got a 3. A second drink at a served spot goes back.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// One of the three pours: its teapot, filled cup, card, kept pick-up and hint step, and
    /// whether it holds the input blocker.
    struct Pour {
        rt::Ref<rt::Object> teapot, filled, kept;
        std::string card, step;
        bool blocks;
    };
    void pour(Pour member);
    void brew(const rt::Ref<rt::Object>& source, const rt::Ref<rt::Object>& target,
              const std::string& step);
    rt::Sequence crowFlipBook(std::vector<std::string> frames, float frameTime, bool running,
                              bool cawAtEnd);
    rt::Sequence drinkFlipBook(rt::Object& drink, bool red);
    /// Freezes a diner's drinking flip-book and hides the drinking picture.
    void stopDrinking(const rt::Ref<rt::Object>& drink, rt::Sequence& drinking);
    Routine aaaaaa();
    Routine wantDrink();
    Routine drinkandfly();
    Routine crowCalling();
    Routine shear();
    Routine roast();
    Routine pouring(Pour member);
    Routine brewing(rt::Ref<rt::Object> source, rt::Ref<rt::Object> target);
    Routine stoneAttack(std::string who);
    Routine feed(Diner diner, int score, std::string itemName);

    rt::RoutineId m_caw = 0;     // the caw routine, ended when the crow takes off
    rt::RoutineId m_flight = 0;  // the latest drink-and-fly of the crow
    rt::Tween m_takeoff;         // the crow's climb or its flight off, stopped by a stone
    bool m_crowDrank = false;    // the full pitcher has sent the crow off to drink and fly
    bool m_teaCut = false;       // the tea plant gives its leaves once per play
    // The crow's try at the low water, cut short by the next stone or by the full pitcher.
    rt::RoutineId m_drinkTry = 0;
};

}  // namespace game
