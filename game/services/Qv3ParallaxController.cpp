/*
 * Forwards to one shared implementation object, created on first construction and dropped by any
 * destructor; the getters check for it, so an instance that outlives it reads 0 instead of
 * following a null pointer.
 */
#include "game/services/Qv3ParallaxController.h"

#include <memory>

#include "game/services/Qv3ParallaxControllerImpl.h"

namespace Vilo {

namespace {
std::unique_ptr<Qv3ParallaxControllerImpl> gParallax;
} // namespace

Qv3ParallaxController::Qv3ParallaxController(int x, int y) {
    if (!gParallax) gParallax = std::make_unique<Qv3ParallaxControllerImpl>(x, y);
}

Qv3ParallaxController::~Qv3ParallaxController() { gParallax.reset(); }

int Qv3ParallaxController::getX() const { return gParallax ? static_cast<int>(gParallax->getX()) : 0; }

int Qv3ParallaxController::getY() const { return gParallax ? static_cast<int>(gParallax->getY()) : 0; }

} // namespace Vilo
