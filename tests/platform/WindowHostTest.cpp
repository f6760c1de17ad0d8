// The window host on SDL's off-screen video driver: SDL events become stage input, closing the window is
// the cancelable exiting event.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "platform/HostOptions.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/WindowHost.h"

namespace {

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Software drawing keeps the GL drivers out: their allocations outlive SDL_Quit.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        rt::resetServices();
        options.storageDir = ::testing::TempDir() + "zuvoz-window-storage";
    }
    void TearDown() override {
        rt::resetServices();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void pushKey(SDL_Keycode key, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        push(e);
    }
    static void pushButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    rt::HostOptions options;
};

TEST_F(WindowHostTest, SdlEventsBecomeStageInput) {
    options.frames = 2;
    rt::Stage stage;
    rt::WindowHost host(options);
    ASSERT_TRUE(host.open(stage));
    std::vector<std::string> seen;
    for (const char* type : {rt::events::MouseDown, rt::events::MouseUp, rt::events::KeyDown, rt::events::KeyUp,
                             rt::events::BackKey}) {
        stage.addEventListener(type, {&seen, type}, [&seen](rt::Event& e) {
            seen.push_back(e.type + (e.keyCode ? ":" + std::to_string(e.keyCode) : "") +
                           (e.type == rt::events::MouseDown
                                ? "@" + std::to_string(int(e.stageX)) + "," + std::to_string(int(e.stageY))
                                : ""));
        });
    }
    pushButton(true, 150, 130);  // the window is the stage's size: no letterbox
    pushButton(false, 150, 130);
    pushKey(SDLK_LCTRL, true);
    pushKey(SDLK_LCTRL, true, 1);  // the key repeat of a held key
    pushKey(SDLK_LCTRL, false);
    pushKey(SDLK_F5, true);        // not a key of the game
    pushKey(SDLK_AC_BACK, true);
    pushKey(SDLK_AC_BACK, false);
    EXPECT_EQ(host.run(stage), 0);
    EXPECT_EQ(stage.frameCount(), 2u);
    // Control is key 17 only (the engine makes it its second Back key); the device Back key is the Back key.
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseDown@150,130", "mouseUp", "keyDown:17", "keyUp:17", "backKey"}));
    EXPECT_EQ(stage.touchscreenType(), SDL_GetNumTouchDevices() > 0 ? "finger" : "none");
}

// The game hears the exiting event and may prevent the default, but the window's own close always ends the
// run, so the player can always leave.
TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunAfterTheExitingEvent) {
    for (bool prevent : {false, true}) {
        options.frames = 4;
        rt::Stage stage;
        rt::WindowHost host(options);
        ASSERT_TRUE(host.open(stage));
        int exiting = 0;
        stage.addEventListener(rt::events::Exiting, {&exiting, "exiting"}, [&](rt::Event& e) {
            ++exiting;
            if (prevent) e.preventDefault();
        });
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        EXPECT_EQ(host.run(stage), 0);
        EXPECT_EQ(exiting, 1);
        EXPECT_EQ(stage.frameCount(), 1u) << (prevent ? "prevented" : "not prevented");
    }
}

}  // namespace
