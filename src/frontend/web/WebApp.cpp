#include "frontend/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <cmath>
#include <memory>
#include <utility>

#include "frontend/web/WebEvents.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"

namespace dg {
namespace {

// clang-format off
// What the device has before anything is used: a screen for fingers, a mouse or touchpad (and
// so, as a rule, a keyboard).
EM_JS(int, dinoguard_touch_screen, (), { return navigator.maxTouchPoints > 0 ? 1 : 0; });
EM_JS(int, dinoguard_fine_pointer, (),
      { return matchMedia('(any-pointer: fine)').matches ? 1 : 0; });
EM_JS(int, dinoguard_is_full_screen, (), { return document.fullscreenElement ? 1 : 0; });

// The page in or out of the browser's full screen. The browser allows it only just after a
// tap, click or key, which the setting's switch is; when it refuses (a choice kept from the
// last visit, asked for at start-up) the next tap, click or key asks again.
EM_JS(void, dinoguard_set_full_screen, (int on), {
    const root = document.documentElement;
    Module.dinoguardFullScreenWanted = on !== 0;
    if (!on) {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(function() {});
        }
        return;
    }
    const ask = function() {
        if (!Module.dinoguardFullScreenWanted || document.fullscreenElement ||
            !root.requestFullscreen) {
            return;
        }
        root.requestFullscreen({navigationUI: 'hide'}).catch(function() {
            for (const type of ['touchend', 'mousedown', 'keydown']) {
                window.addEventListener(type, ask, {once: true, capture: true});
            }
        });
    };
    ask();
});
// clang-format on

// The page's canvas, its WebGL 2 context and the widget toolkit's context; the host half of
// the shared frame.
class WebPage : public AppHost {
  public:
    WebPage(World& world, WebOptions options)
        : world_(world),
          canvas_(options.canvas),
          afterFrame_(options.afterFrame),
          options_(std::move(options)) {}
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;
    ~WebPage() override {
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_beforeunload_callback(nullptr, nullptr);
        events_.reset();
        app_.reset();
        if (imgui_) {
            ImGui::DestroyContext(imgui_);
        }
        if (context_ > 0) {
            emscripten_webgl_destroy_context(context_);
        }
    }

    bool Open() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_TRUE;
        attributes.antialias = EM_TRUE;
        // Nothing reads a frame back once it is shown: the browser may let it go.
        attributes.preserveDrawingBuffer = EM_FALSE;
        context_ = emscripten_webgl_create_context(canvas_.c_str(), &attributes);
        if (context_ <= 0) {
            world_.log.Error("Cannot create the WebGL 2 context on " + canvas_);
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        Resize();
        IMGUI_CHECKVERSION();
        imgui_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        // The frame loads its fonts into the widget toolkit's context: after it.
        app_ = std::make_unique<App>(world_, std::move(options_));
        events_ = std::make_unique<WebEvents>(canvas_.c_str(), app_->mapper(), world_.screen,
                                              ControlSettings::Of(world_));
        touchScreen_ = dinoguard_touch_screen() != 0;
        finePointer_ = dinoguard_fine_pointer() != 0;
        ApplyDevices();
        emscripten_set_visibilitychange_callback(
            this, EM_FALSE,
            [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
                auto* page = static_cast<WebPage*>(self);
                if (e->hidden) {
                    page->Hide();
                } else {
                    page->world_.ApplicationPause(false);
                }
                return EM_FALSE;
            });
        emscripten_set_beforeunload_callback(this, [](int, const void*, void* self) -> const char* {
            static_cast<WebPage*>(self)->Hide();
            return nullptr;
        });
        return app_->Start();
    }

    // One animation frame; false once the game is over.
    bool Tick() {
        Resize();
        const double now = emscripten_get_now();
        const float measured = last_ > 0.0 ? static_cast<float>((now - last_) / 1000.0) : 0.0f;
        last_ = now;
        events_->PollPads();
        ApplyDevices();
        ApplyFullScreen();
        // A tab left in the background comes back to one ordinary frame, not a leap.
        const App::FrameResult result = app_->Frame(*this, std::fmin(measured, 0.1f));
        ApplyCursor();
        if (afterFrame_) {
            afterFrame_();
        }
        return !result.over;
    }

    Viewport CurrentViewport() const override { return Viewport::For(width_, height_); }

    void NewWidgetFrame() override {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
        const double now = emscripten_get_now();
        io.DeltaTime =
            widgetTime_ > 0.0 ? static_cast<float>((now - widgetTime_) / 1000.0) : 1.0f / 60.0f;
        io.DeltaTime = io.DeltaTime > 0.0f ? io.DeltaTime : 1.0f / 60.0f;
        widgetTime_ = now;
    }

  private:
    // Which hands the game explains and offers: touch where the screen takes fingers (or one
    // did), the keys where there is a mouse or a key was pressed.
    void ApplyDevices() {
        world_.input.touchSupported = touchScreen_ || events_->touchSeen();
        ControlSettings::Of(world_).keyboard = finePointer_ || events_->keySeen();
    }

    // The settings' switch (or F11 where the browser passes it on) asks the page for full
    // screen; the browser's own way out (Escape, its button) and the page's first tap on a
    // phone change it too, and the switch follows them.
    void ApplyFullScreen() {
        Screen& screen = world_.screen;
        if (app_->mapper().ConsumeFullScreenToggle()) {
            screen.fullScreen = !screen.fullScreen;
        }
        const bool shown = dinoguard_is_full_screen() != 0;
        if (shown != fullScreenShown_) {
            fullScreenShown_ = shown;
            screen.fullScreen = fullScreenAsked_ = shown;
            if (!shown) {
                dinoguard_set_full_screen(0);  // no second try on the next tap
            }
        }
        if (screen.fullScreen != fullScreenAsked_) {
            fullScreenAsked_ = screen.fullScreen;
            dinoguard_set_full_screen(screen.fullScreen ? 1 : 0);
        }
    }

    // The drawing buffer follows the canvas's CSS size at the device's pixel ratio. It is
    // compared with the buffer's own size, not the last one set: a fresh canvas's buffer is
    // 300x150 whatever its CSS size, and a window that starts at 1280x720 must still set it.
    void Resize() {
        double cssWidth = 0.0;
        double cssHeight = 0.0;
        emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int w = static_cast<int>(std::lround(cssWidth * ratio));
        const int h = static_cast<int>(std::lround(cssHeight * ratio));
        int bufferWidth = 0;
        int bufferHeight = 0;
        emscripten_get_canvas_element_size(canvas_.c_str(), &bufferWidth, &bufferHeight);
        if (w > 0 && h > 0 && (w != bufferWidth || h != bufferHeight)) {
            emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
            bufferWidth = w;
            bufferHeight = h;
        }
        if (bufferWidth > 0 && bufferHeight > 0) {
            width_ = bufferWidth;
            height_ = bufferHeight;
        }
        if (events_) {
            events_->SetPixelRatio(static_cast<float>(ratio));
        }
    }

    // In play a mouse aims, as in the desktop window: the browser takes the cursor at the next
    // click (it allows that only inside an input event) and gives it back for the menus.
    // Touch devices never lock it.
    void ApplyCursor() {
        const bool lock = world_.screen.cursorLocked && !events_->touchSeen();
        if (lock == cursorLocked_) {
            return;
        }
        cursorLocked_ = lock;
        if (lock) {
            emscripten_request_pointerlock(canvas_.c_str(), EM_TRUE);
        } else {
            emscripten_exit_pointerlock();
        }
    }

    // The page went out of sight or away: what the player holds lets go, play pauses and the
    // settings are written (the page's script copies the files to lasting storage).
    void Hide() {
        if (events_) {
            events_->Hidden();
        }
        world_.ApplicationPause(true);
    }

    World& world_;
    std::string canvas_;
    std::function<void()> afterFrame_;
    WebOptions options_;
    std::unique_ptr<App> app_;
    std::unique_ptr<WebEvents> events_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    ImGuiContext* imgui_ = nullptr;
    int width_ = 1280;
    int height_ = 720;
    double last_ = 0.0;
    double widgetTime_ = 0.0;
    bool cursorLocked_ = false;
    bool touchScreen_ = false;
    bool finePointer_ = false;
    bool fullScreenShown_ = false;
    bool fullScreenAsked_ = false;
};

struct Run {
    World& world;
    std::unique_ptr<WebPage> page;
};

// The player quit: a page cannot close itself, so it says the game is over and starts it
// again on the next tap.
// clang-format off
EM_JS(void, dinoguard_ended, (), {
    const status = document.getElementById('status');
    if (status) {
        status.textContent = 'Dinoguard has ended. Tap to play again.';
        status.style.display = 'flex';
    }
    document.addEventListener('pointerup', function() { location.reload(); }, {once: true});
});
// clang-format on

void Frame(void* arg) {
    auto* run = static_cast<Run*>(arg);
    if (!run->page->Tick()) {
        emscripten_cancel_main_loop();
        run->world.Shutdown();
        run->page.reset();
        delete run;
        dinoguard_ended();
    }
}

}  // namespace

bool RunWeb(World& world, WebOptions options) {
    auto run =
        std::make_unique<Run>(Run{world, std::make_unique<WebPage>(world, std::move(options))});
    if (!run->page->Open()) {
        return false;
    }
    // The page's animation frames own the run from here until the game ends.
    emscripten_set_main_loop_arg(Frame, run.release(), 0, EM_FALSE);
    return true;
}

}  // namespace dg
