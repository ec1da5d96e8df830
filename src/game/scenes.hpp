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

}  // namespace sd
