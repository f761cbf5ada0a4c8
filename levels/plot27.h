// Level 27: a mobile-game advert come to life. A fake advert hangs on the wall and its pop-up keeps
// coming back; the advert's Kun swims out and leaves the dragon-slaying sword on the table. The
// brother ("Lv.10") takes the sword and becomes Lv.999; the big Kun in the pond ("Lv.98") eats a
// small Kun and reaches Lv.99, the brother catches it, the pot cooks it into soup, and red drinks
// the Lv.99 soup (the success). Catching the big Kun while its level is at least the brother's
// frightens him (ending 52). Items carry their level as a label: the caught big Kun and its soup.
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot27 : public plotBase {
public:
    RT_COMPONENT(plot27)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot27>& t);

    // --- the diners -------------------------------------------------------------------------
    /// Sis's poses: normal, pleased, displeased, scared.
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, sisScared;
    /// Red's poses: normal (its child 0 is her normal pose), pleased, displeased, puzzled.
    rt::Ref<rt::Object> redNormal, redOk, redNo, redWenhao;
    /// The food at each diner, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed;
    /// Where the brother stops at each diner (local positions under his parent).
    rt::Vec3 sisPosition, redPosition;
    /// Linked by the scene, unused by the level.
    rt::Ref<rt::Object> endBlack, maskLayer;
    // --- the fake advert --------------------------------------------------------------------
    /// The advert window (its child 1 holds the two variants as children 1 and 2) and the
    /// pop-up that keeps coming back.
    rt::Ref<rt::Object> adtips, popWin;
    /// The Kun in the advert (its child 1 carries the clip "kunSwim").
    rt::Ref<rt::Object> kunInWin;
    /// The sword in the advert: children 0 and 1 hide when it flies out; its button is turned
    /// on when it lands on the table.
    rt::Ref<rt::Object> tulongbaodao;
    /// The advert's two spokesmen; `lululin`'s children 0 and 1 are his two poses.
    rt::Ref<rt::Object> lululin, jiujiuliu;
    // --- the pond ---------------------------------------------------------------------------
    /// The small Kun (child 0 its picture) and the big Kun (child 0 normal, child 1 mouth open,
    /// child 0 of child 2 its level text).
    rt::Ref<rt::Object> smallKun, bigKun;
    // --- the brother ------------------------------------------------------------------------
    /// Child 0 holds the sword, child 1 is his normal pose (its child 0 a stick), child 2 hurt;
    /// child 0 of child 3 is his level text.
    rt::Ref<rt::Object> bro;
    // --- the fright -------------------------------------------------------------------------
    rt::Ref<rt::Object> text1, text2, text3, bg;
    // --- the pot ----------------------------------------------------------------------------
    /// The pot, its steam and its shake lines.
    rt::Ref<rt::Object> steamMount, baiyan, zhendong;

    // --- state ------------------------------------------------------------------------------
    /// The brother's level.
    int broLevel = 10;
    /// The big Kun's level.
    int bigKunLevel = 98;
    /// The advert's Kun has swum out.
    bool isChangeAd = false;
    /// Soups that count toward the hint step "OnCookKun".
    int cookKunTip = 0;
    /// The big Kun's swim loop, made on the first frame.
    rt::Sequence big;

    /// The advert's "play now": opens the advert window.
    void OnGameStart();
    /// The window's "watch" button.
    void WatchedAD();
    /// The window's close button.
    void Cancel();
    /// The window's reward: type 1 the sword, type 2 a small Kun; other types nothing. The count
    /// is not used.
    void GetAward(int type, int count);
    /// The reward buttons of the window's two variants (a button binding passes one argument at
    /// most): GetAward of type 1 and of type 2.
    void GetAwardBaodao();
    void GetAwardSmallKun();
    /// The pop-up's close button: it comes back 1 s later.
    void OnCloseWin();
    /// A tap on the advert's Kun: it swims out and the sword lands on the table (once a play).
    void OnChangKun();
    /// The sword dropped on the brother: he holds it and becomes Lv.999.
    void OnGetBaodao();
    /// Raises the brother's level: "normal" by one, "baodao" to 999, "stick" to at least 50.
    void OnLevelUp(std::string type);
    /// A small Kun dropped on the big Kun: it eats it and grows a level.
    void OnKunLevelUp();
    /// A tap on the small Kun catches it.
    void OnGetSmallKun();
    /// A tap on the big Kun catches it, or frightens the brother (ending 52).
    void OnGetBigKun();
    /// A Kun dropped in the pot cooks into soup: "big" or "small".
    void OnKunCook(std::string type);
    /// The big-Kun soup dropped on red: she drinks it.
    void OnRedBigKun();
    /// The feed ending at "sisMount" or "redMount".
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// Hands out `itemName` (with `label`) with a card, or shakes a full bar and answers false.
    bool handOutOrShake(const std::string& itemName, const std::string& label = {});
    /// Writes "Lv.{level}" on the level text under `holder`'s child `index`.
    void showLevel(const rt::Ref<rt::Object>& holder, int index, int level, std::string_view field);
    Routine ChangeKun();
    Routine CreateKun(int which);
    Routine EatSamllKun();
    Routine Shake(std::string type);
    Routine Scared();
    Routine ReturnWin();
    Routine endani(Diner diner, int score, std::string itemName);
    /// The diner's reaction to a dish: its own poses and voices for 3, 0 and any other score.
    void reactAt(const Diner& diner, int score);

    bool m_kunLeaving = false;  // the advert's Kun has begun to swim out: once a play
    bool m_frightened = false;  // the fright has begun: no second one
    bool m_winReturning = false;  // the pop-up is closed and on its way back
};

}  // namespace game
