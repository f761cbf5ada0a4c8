// Level 25: jumps under a brick. The brother stands under a question-mark brick: his first jump
// bumps it plain and lets a mushroom slide out, a second bump leaves him dazed and a third hurts
// him (ending 46). With the star he flashes in colours and his next jump shatters the brick, which
// drops a spoon. The mushroom cooks in the pot, the spoon ladles soup from it (it comes back for
// the first two ladlings), and a soup for each of sis, red and black is the success. A raw mushroom
// pleases the one served while the other two are left sad (ending 47).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot25 : public plotBase {
public:
    RT_COMPONENT(plot25)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot25>& t);

    // --- the brother ------------------------------------------------------------------------
    /// Standing (the picture the star tints), jumping, dazed (its child 0: the dizzy stars,
    /// hidden when he is hurt), the hurt head, and the head-shake pose (its child 1: the head
    /// that turns).
    rt::Ref<rt::Object> marioIdel, marioJump, marioStun, marioHead, marioShakeHead;
    // --- the brick --------------------------------------------------------------------------
    /// The question-mark brick, the plain brick and the broken brick.
    rt::Ref<rt::Object> brickMark, brickNorlmal, brickBroken;
    /// The pieces the shattered brick flies apart into.
    std::vector<rt::Ref<rt::Object>> bricks;
    // --- the kitchen ------------------------------------------------------------------------
    /// The mushroom released by the first hit, the spoon dropped by the shattered brick.
    rt::Ref<rt::Object> mogu, spoon;
    /// The empty pot and the pot with the mushroom cooking.
    rt::Ref<rt::Object> guoziNone, guoziFew;
    /// The spoon's item, put back after each of the first two ladlings.
    std::string repeatSpoon;
    // --- the diners -------------------------------------------------------------------------
    /// Each diner's poses, one shown at a time: normal, pleased, disappointed (or sad).
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, redNormal, redOk, redNo, blackNormal, blackOk,
        blackNo;
    /// The food at each diner, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed, endBlack;
    /// Where the brother stops at each diner (local positions under his parent).
    rt::Vec3 sisPosition, redPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// Landings counted so far (the hurting landing is not counted).
    int jumpNums = 0;
    /// The star has been taken; it lasts for the rest of the level.
    bool isInvincible = false;
    /// Soups ladled.
    int suopTimes = 0;

    /// A tap on the brother: one jump up against the brick and down again.
    void OnJump();
    /// The raw mushroom dropped on the brother: he shakes his head and it goes back to the bar.
    void OnShakeHead();
    /// The star dropped on the brother: he flashes in colours for the rest of the level.
    void OnInvincible();
    /// The mushroom dropped in the empty pot: it cooks.
    void OnMushroomCook();
    /// The spoon dropped in the pot: one soup.
    void OnLadle();
    /// The star got (the scene's star reports this step itself).
    void OnGetStar();
    /// The feed ending at "sisMount", "redMount" or "blackMount"; a content diner refuses.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    Routine Jump();
    Routine brotherCry();
    Routine ShakeHead();
    Routine feed(Diner diner, int score, std::string itemName);
    /// Moves the plain brick up and back down (0.35 s).
    void bump();
    /// Sends the pieces of the shattered brick flying down, spread to both sides (1.5 s).
    void scatter();
    /// Shows `pose` of `diner` in place of whichever of its poses showed.
    static void setPose(const Diner& diner, const rt::Ref<rt::Object>& pose);

    bool m_jumping = false;         // a jump runs: another tap waits for its landing
    bool m_colours = false;         // the star's colour loop runs
    int m_shaking = 0;              // head shakes running: the pose shows until the last ends
    rt::Vec3 m_brickRest;           // the plain brick's place, where every bump ends
};

}  // namespace game
