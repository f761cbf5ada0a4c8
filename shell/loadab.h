// Loads the item and hint-picture content packages in the background at start.
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// On a main-scene object. Nothing waits for the loads: the start-up cover outlasts them.
class loadab : public rt::Component {
public:
    RT_COMPONENT(loadab)
    static void describe(rt::TypeBuilder<loadab>& t);

    /// The item bar ("itemMount"), whose itemControl receives the item package.
    rt::Ref<rt::Object> itemLayer;

protected:
    void start() override;

private:
    rt::Routine loadItems();
    rt::Routine loadTips();
    /// Registers every item template text of `package` in the world's templates by item name.
    void registerItems(const rt::ContentPackage& package);
};

}  // namespace game
