#pragma once

#include "platform/engine.hpp"

namespace sd {

// The shipped game's scenes by build index.
inline constexpr int kBootScene = 0;
inline constexpr int kMenuScene = 2;
inline constexpr int kLevelScene = 3;

// Registers every scene of the game with the engine.
void registerGameScenes(Engine& engine);

void buildBootScene(Scene& scene);
void buildMenuScene(Scene& scene);
void buildLevelScene(Scene& scene);
// The level scene in two steps, for loads that copy the first from a prototype: its frame (the
// controller, camera and interface, alike at every load), then the rest of a load on the copy
// (the engine's settings, the level and car the stored choices keep, the overlay).
void buildLevelSceneFrame(Scene& scene);
void finishLevelSceneLoad(Scene& scene);

}  // namespace sd
