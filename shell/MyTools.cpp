/*
 * Turns an exception from a listener into an error line, one guard call per listener, and moves
 * objects under a new parent with a cleared local transform.
 */
#include "shell/MyTools.h"

#include "platform/log.h"

namespace game {

void MyTools::guard(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& ex) {
        rt::log::error(std::string(kNotifyError) + ex.what());
    } catch (...) {
        // Something thrown that does not derive from std::exception carries no message to log.
        rt::log::error(std::string(kNotifyError) + "unknown exception");
    }
}

void MyTools::SetParent(rt::Object& self, rt::Object& parent, bool isFirstChildTrans) {
    self.setParent(&parent, rt::Reparent::Reset);
    self.setLocalEulerAngles({0, 0, 0});
    self.setLocalScale({1, 1, 1});
    self.setLocalPosition({0, 0, 0});
    if (isFirstChildTrans) self.setAsFirstSibling();
}

}  // namespace game
