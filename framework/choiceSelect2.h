// The endings store (three flag strings, one character per failure ending) and the endings book.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/world.h"

namespace game {

class choiceSelect2 : public rt::Component {
public:
    RT_COMPONENT(choiceSelect2)
    static void describe(rt::TypeBuilder<choiceSelect2>& t);
    static void resetStatics();

    /// Number of endings in the game.
    static constexpr int kEndings = 59;

    /// An ending was reached for the first time since the last level start.
    static bool isNew;
    /// The ending whose how-to view is open, kept for the advert callback.
    static int noNow;

    /// Reaches ending `w`: stores it and sets isNew when it is new.
    static void achievementChange(int w);
    /// Marks entry `w` as opened in the book; stored only when it was not marked yet.
    static void achievementRedChange(int w);
    /// Marks the how-to texts of ending `w` as unlocked; stored only when they were not yet.
    static void achievementAdChange(int w);

    /// Scene-set book fields.
    rt::TemplateRef aimg;
    std::vector<std::string> imgList;
    std::vector<rt::Ref<rt::Object>> levelPage;
    int hmpage = 12;
    rt::Vec2 startPostion{0, 0};
    int increasex = 0, increasey = 0;
    int tempx = 0, tempy = 0;
    rt::Ref<rt::Object> numMount;
    rt::Ref<rt::Object> member, allM;
    rt::Ref<rt::Object> yesMount, yesBottom;
    rt::Vec2 yesBottomPosition{0, 0};
    rt::Ref<rt::Object> yesText, examples;
    rt::Ref<rt::Object> noMount;

    bool first = true;
    int pageNow = 1;
    int aid = 0;
    int yesNow = 0;
    std::string titleString;
    std::string aString, aAdString, aRedString;

    /// Builds the book once and refreshes it from the stored strings.
    void achievementInit();
    void toRight();
    void toLeft();
    /// Opens the reached view / the locked view of `entry` (an entry object named by its index).
    void showYes(rt::Object* entry);
    void showNo(rt::Object* entry);
    void closeYes();
    void closeNo();
    /// The advert offer of the locked view.
    void noTip();

protected:
    /// Sets page 1, and builds the book when it is first shown without having been built.
    void start() override;
    /// Developer aid: the W key logs the length of the stored reached-string.
    void update() override;
    void onDestroy() override;

private:
    void movePage(bool right);
};

}  // namespace game
