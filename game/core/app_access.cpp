#include "game/core/app_access.h"

namespace game {

AppServices& app() {
    static AppServices services;
    return services;
}

void setApp(AppServices services) { app() = std::move(services); }

}  // namespace game
