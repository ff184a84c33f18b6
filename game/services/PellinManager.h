#pragma once

// The manager lives with the cross-promotion component.
#include "game/services/pellin/PellinManager.h"
