#include "platform/WindowHost.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/HostScript.h"
#include "platform/LogSink.h"
#include "platform/Renderer.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"

namespace rt {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, double stageWidth, double stageHeight) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0 || stageWidth <= 0 || stageHeight <= 0) return box;
    box.scale = std::min(windowWidth / stageWidth, windowHeight / stageHeight);
    box.width = std::max(1, static_cast<int>(std::lround(stageWidth * box.scale)));
    box.height = std::max(1, static_cast<int>(std::lround(stageHeight * box.scale)));
    box.offsetX = (windowWidth - box.width) / 2;
    box.offsetY = (windowHeight - box.height) / 2;
    return box;
}

Point Letterbox::toStage(double windowX, double windowY) const {
    return {(windowX - offsetX) / scale, (windowY - offsetY) / scale};
}

int stageKeyCode(int sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) return '1' + (sdlKeycode - SDLK_KP_1);
    switch (sdlKeycode) {
    case SDLK_KP_0: return '0';
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::Enter;
    case SDLK_SPACE: return keys::Space;
    case SDLK_ESCAPE: return keys::Escape;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return keys::Control;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keys::Shift;
    case SDLK_LALT:
    case SDLK_RALT: return keys::Alt;
    case SDLK_TAB: return keys::Tab;
    case SDLK_LEFT: return keys::Left;
    case SDLK_UP: return keys::Up;
    case SDLK_RIGHT: return keys::Right;
    case SDLK_DOWN: return keys::Down;
    default: return 0;
    }
}

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool ctrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

}  // namespace

struct WindowHost::Window {
    SDL_Window* window = nullptr;
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* hand = nullptr;
    std::unique_ptr<Renderer> picture;
    uint64_t presented = 0;  // the picture number on screen (see Renderer::pictures)
    Letterbox drawBox;       // in the window surface's pixels
    bool audio = false;
    bool handShown = false;
    int pointerShown = -1, awake = -1;  // last states given to SDL (-1: none yet)
    SDL_FingerID finger = 0;            // the touch that acts as the pointer
    bool fingerDown = false;
    bool pendingMove = false;
    Point moveAt;

    ~Window() {
        if (window) SDL_DestroyWindow(window);
        if (arrow) SDL_FreeCursor(arrow);
        if (hand) SDL_FreeCursor(hand);
    }

    Letterbox pointerBox(const Stage& stage) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return Letterbox::fit(w, h, stage.stageWidth(), stage.stageHeight());
    }

    // Makes the canvas match the picture's size in the window; answers true when it was remade.
    bool fitCanvas(Stage& stage) {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen) return false;
        Letterbox box = Letterbox::fit(screen->w, screen->h, stage.stageWidth(), stage.stageHeight());
        if (box.width <= 0) return false;  // minimised: keep the last picture
        drawBox = box;
        if (picture && picture->width() == drawBox.width && picture->height() == drawBox.height) return false;
        stage.setRenderer(nullptr);
        picture = std::make_unique<Renderer>(drawBox.width, drawBox.height);
        stage.setRenderer(picture.get());
        return true;
    }

    // Copies the canvas into the window's own surface: the picture is drawn by the CPU already, so no
    // GPU context is needed to show it. The letterbox bars are black.
    void present() {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen || !picture) return;
        cairo_surface_t* s = picture->surface();
        cairo_surface_flush(s);
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(s), picture->width(), picture->height(), 32,
            cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_RGB888);
        if (!canvas) {
            logLine(std::string("host: cannot show the picture: ") + SDL_GetError());
            return;
        }
        SDL_Rect dst{static_cast<int>(drawBox.offsetX), static_cast<int>(drawBox.offsetY), drawBox.width,
                     drawBox.height};
        if (dst.x > 0 || dst.y > 0) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_BlitSurface(canvas, nullptr, screen, &dst);
        SDL_FreeSurface(canvas);
        SDL_UpdateWindowSurface(window);
        presented = picture->pictures();
    }
    // Presents only a picture the window does not show yet.
    void presentIfNew() {
        if (picture && picture->pictures() != presented) present();
    }

    void queuePointer(Stage& stage, InputEvent::Type type, double windowX, double windowY) {
        Point p = pointerBox(stage).toStage(windowX, windowY);
        if (type == InputEvent::Type::PointerMove) {
            // Moves between two ticks are merged: only where the pointer ended up matters.
            pendingMove = true;
            moveAt = p;
            return;
        }
        flushMove(stage);
        InputEvent e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.ctrl = ctrlHeld();
        stage.queueInput(e);
    }

    void flushMove(Stage& stage) {
        if (!pendingMove) return;
        pendingMove = false;
        InputEvent e;
        e.type = InputEvent::Type::PointerMove;
        e.x = moveAt.x;
        e.y = moveAt.y;
        stage.queueInput(e);
    }

    // Pointer visibility, hand cursor and keep-awake follow the stage.
    void followStage(Stage& stage) {
        int shown = stage.pointerVisible() ? 1 : 0;
        if (shown != pointerShown) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        pointerShown = shown;

        bool wantHand = stage.handCursorShown();
        if (wantHand != handShown && arrow && hand) SDL_SetCursor(wantHand ? hand : arrow);
        handShown = wantHand;

        int keep = stage.keepAwake() ? 1 : 0;
        if (keep != awake) keep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        awake = keep;
    }
};

WindowHost::WindowHost(const HostOptions& options) : options_(options) {}

WindowHost::~WindowHost() {
    // The SDL mixer must close its device before SDL itself goes.
    if (window_ && window_->audio) services().sound = std::make_shared<VirtualMixer>();
    window_.reset();
    SDL_Quit();
}

bool WindowHost::open(Stage& stage) {
    // Ctrl+C in the terminal ends the program; the exiting event is for closing the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is drawn by the CPU: the window's surface is shown as it is, without the GPU context
    // (a software one where there is no GPU: many threads and a hundred megabytes) SDL would put behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        logLine(std::string("host: cannot start the window system: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drawing off screen: a window nobody sees, running until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen" && !(asked && std::string(asked) == "offscreen")) {
        logLine("host: no display to open the window on (use --headless)");
        return false;
    }
    auto w = std::make_unique<Window>();
    const int width = static_cast<int>(stage.stageWidth()), height = static_cast<int>(stage.stageHeight());
    w->window = SDL_CreateWindow("Zuvoz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window || !SDL_GetWindowSurface(w->window)) {
        logLine(std::string("host: cannot open the window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(w->window, width / 4, height / 4);
    w->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    w->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    w->audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!w->audio) logLine(std::string("host: no audio device, sounds are silent: ") + SDL_GetError());
    stage.setTouchscreenType(SDL_GetNumTouchDevices() > 0 ? "finger" : "none");
    window_ = std::move(w);

    Services& s = services();
    s.clock = std::make_shared<SystemClock>();
    s.random = std::make_shared<SeededRandom>(
        options_.seed.value_or(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
    if (window_->audio) s.sound = std::make_shared<SdlMixer>();
    else s.sound = std::make_shared<VirtualMixer>();
    installCommonServices(options_, Storage::defaultRoot());
    return true;
}

int WindowHost::run(Stage& stage) {
    Window& w = *window_;
    HostScript script(options_);
    w.fitCanvas(stage);
    w.present();

    bool written = true;
    uint64_t frame = 0;
    // The next tick is due one period (at the frame rate of now) after the last one was due, so a new frame
    // rate takes effect at once.
    double lastDue = nowMs() - 1000.0 / std::max(stage.frameRate(), 1.0);
    // Closing the window is the player's own command: the game hears its exiting event (it may save, and
    // may cancel an exit that the platform asks for), but the window closes after that tick all the same,
    // since a desktop window that refuses to close leaves the player no way out.
    bool closing = false;
    auto handle = [&](const SDL_Event& ev) {
        InputEvent e;
        switch (ev.type) {
        case SDL_QUIT:
            e.type = InputEvent::Type::Exiting;
            stage.queueInput(e);
            closing = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                e.type = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? InputEvent::Type::Activate
                                                                          : InputEvent::Type::Deactivate;
                stage.queueInput(e);
            } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // A new size is drawn at once, without waiting for the next tick (which can be a second away).
                if (w.fitCanvas(stage)) w.picture->render(stage);
                w.present();
            }
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID)
                w.queuePointer(stage, InputEvent::Type::PointerMove, ev.motion.x, ev.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                w.queuePointer(stage, ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                                     : InputEvent::Type::PointerUp,
                               ev.button.x, ev.button.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // One finger is the pointer; the others are ignored until it lifts.
            if (ev.type == SDL_FINGERDOWN && !w.fingerDown) {
                w.fingerDown = true;
                w.finger = ev.tfinger.fingerId;
            } else if (!w.fingerDown || ev.tfinger.fingerId != w.finger) {
                break;
            }
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w.window, &ww, &wh);
            const auto type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                            : ev.type == SDL_FINGERUP   ? InputEvent::Type::PointerUp
                                                        : InputEvent::Type::PointerMove;
            if (ev.type == SDL_FINGERUP) w.fingerDown = false;
            w.queuePointer(stage, type, ev.tfinger.x * ww, ev.tfinger.y * wh);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (ev.key.repeat) break;  // a held key is one press
            if (ev.key.keysym.sym == SDLK_AC_BACK) {
                if (ev.type == SDL_KEYDOWN) {
                    e.type = InputEvent::Type::Back;
                    stage.queueInput(e);
                }
                break;
            }
            // Control reaches the stage as key code 17; the engine's key handler treats it as its second
            // Back key, so it is not also sent as the Back key (that would make two requests of one press).
            int code = stageKeyCode(ev.key.keysym.sym);
            if (!code) break;
            w.flushMove(stage);
            e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.keyCode = code;
            e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0 || code == keys::Control;
            stage.queueInput(e);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            e.type = ev.type == SDL_APP_DIDENTERFOREGROUND ? InputEvent::Type::Activate : InputEvent::Type::Deactivate;
            stage.queueInput(e);
            break;
        default: break;
        }
    };

    auto finished = [&] { return stage.exitRequested() || (options_.frames && frame >= *options_.frames); };
    while (!finished()) {
        const double period = 1000.0 / (stage.frameRate() > 0 ? stage.frameRate() : 1);
        const double due = lastDue + period;
        SDL_Event ev;
        const double wait = due - nowMs();
        if (wait > 0) {
            // Input is delivered as it arrives; a frame rate it changes counts from the next pass.
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(std::min(wait, 100.0))))) {
                handle(ev);
                stage.deliverInput();
                w.followStage(stage);
            }
            continue;
        }
        while (SDL_PollEvent(&ev)) handle(ev);

        ++frame;
        w.flushMove(stage);
        script.beforeTick(stage, frame);
        stage.tick();  // draws into the canvas (step 6) when something changed
        w.presentIfNew();
        written = script.afterTick(stage, frame, w.picture.get()) && written;
        w.followStage(stage);

        // Late by more than a frame (a slow frame, a suspended process): start counting again from now.
        const double now = nowMs();
        lastDue = now - due > period ? now : due;
        if (closing) break;
    }
    stage.setRenderer(nullptr);
    return exitCode(stage.exitRequested() ? stage.exitCode() : 0, written);
}

}  // namespace rt
