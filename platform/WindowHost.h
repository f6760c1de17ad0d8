#pragma once
// The window host (SDL2): the stage scaled into a resizable window with letterboxing, pointer, touch and
// keys turned into stage input, ticks paced at the stage frame rate (read every tick, so a change such as
// the pause menu's 1 fps takes effect at once), and closing the window turned into the application's
// cancelable exiting event.
#include <memory>

#include "platform/Geometry.h"
#include "platform/Host.h"

namespace rt {

class Renderer;

// Where the stage sits in a window of a given size: scaled to fit, centred, bars on the other axis.
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
    int width = 0, height = 0;  // the stage's picture, in window pixels
    static Letterbox fit(int windowWidth, int windowHeight, double stageWidth, double stageHeight);
    Point toStage(double windowX, double windowY) const;
};

// Key codes of the stage for SDL key symbols (letters 65-90, digits 48-57, Enter 13, Space 32, Escape 27,
// Control 17, Shift 16, Alt 18, Tab 9, arrows 37-40); 0 for keys the game does not know.
int stageKeyCode(int sdlKeycode);

class WindowHost : public Host {
public:
    explicit WindowHost(const HostOptions& options);
    ~WindowHost() override;  // closes the sound device before SDL

    bool open(Stage& stage) override;
    int run(Stage& stage) override;

    struct Window;

private:
    const HostOptions& options_;
    std::unique_ptr<Window> window_;
};

}  // namespace rt
