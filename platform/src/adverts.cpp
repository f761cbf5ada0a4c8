// What the advertising service interface does by itself.
#include "platform/adverts.h"

#include "platform/web.h"

namespace rt {

bool AdvertService::networkReachable() {
    return web::networkReachable();
}

}  // namespace rt
