// The window's sound on SDL's dummy audio driver: the engine's audio pause silences the device
// for real, and a scene's audio source playing asks for a chime.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "window/sound.hpp"

namespace sd::window {
namespace {

TEST(Sound, FollowsTheEnginesAudioPauseAndChimesForEachPlay) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Sound> sound = Sound::open(error);
    if (!sound) GTEST_SKIP() << "no audio device, not even SDL's dummy one: " << error;

    Engine engine;
    engine.registerScene(0,
                         [](Scene& scene) { scene.create("Coins").addComponent<AudioSource>(); });
    engine.startGame(0);
    AudioSource* source = engine.findObjectOfType<AudioSource>();
    ASSERT_TRUE(source);

    sound->update(engine, true, 20.0f, false);
    EXPECT_TRUE(sound->playing());
    engine.audio.pauseAll();
    sound->update(engine, true, 20.0f, false);
    EXPECT_FALSE(sound->playing()) << "\"pause all audio\" silences the window's sound";
    engine.audio.resumeAll();
    sound->update(engine, true, 20.0f, true);
    EXPECT_TRUE(sound->playing());
    EXPECT_EQ(sound->clicks(), 1);

    EXPECT_EQ(sound->chimes(), 0);
    source->play();
    source->play();
    sound->update(engine, true, 20.0f, false);
    EXPECT_EQ(sound->chimes(), 1) << "one chime a frame that played";
    sound->update(engine, true, 20.0f, false);
    EXPECT_EQ(sound->chimes(), 1);
}

}  // namespace
}  // namespace sd::window
