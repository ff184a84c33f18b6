#pragma once

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The number of distinct profile pictures.
constexpr int kAvatars = 30;

// Profile picture n (0 to kAvatars - 1) filling the canvas: a character or an
// emblem (a cat, an owl, a planet, a gem ...) on a background of its own
// hue, lit from the upper left (content/STYLE.md).
void DrawAvatar(Canvas& c, int n);

// An avatar's character alone, `size` pixels across, centred on (cx, cy).
enum class AvatarSubject { Gem, Cat, Owl, Fox, Bear, Planet, Moon, Sun, Flower, Butterfly, Robot, Slime, Fish, Penguin, Crown };
void DrawAvatarSubject(Canvas& c, AvatarSubject subject, float cx, float cy, float size);

} // namespace contentgen
