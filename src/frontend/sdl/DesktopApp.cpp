/*
 * Runs the game world in an SDL window. RunDesktop opens the window, builds the App on top of it
 * and hands both to RunLoop, which for each frame polls events, settles the window mode, lets the
 * App run and then settles the cursor and the screen saver. Input flows from SDL through ImGui and
 * Translate to the App's mapper, while the game's own wishes come back through world.screen.
 * RunScreenshot takes the same path with a fixed step and a set number of frames.
 */
#include "frontend/sdl/DesktopApp.h"

#include <SDL.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "frontend/sdl/DesktopWindow.h"
#include "frontend/sdl/SdlEvents.h"
#include "platform/engine/World.h"
#include "platform/input/ControlSettings.h"

namespace dg {
namespace {

struct WindowState {
    bool quit = false;
    // Starts true and then holds its last value between polls, because SDL reports focus only when
    // it changes.
    bool focused = true;
};

// This frame's SDL events, to ImGui's SDL half and through the mapper.
void PollEvents(DesktopWindow& window, App& app, World& world, WindowState& state) {
    const Screen& screen = world.screen;
    ControlSettings& controls = ControlSettings::Of(world);
    InputMapper& mapper = app.mapper();
    // Refreshed before the events are handled, as the window may have been resized since the last
    // poll.
    mapper.SetViewport(app.ScaledViewport(window));
    const float ratio = window.PixelRatio();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) {
            state.quit = true;
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND ||
                   event.type == SDL_APP_DIDENTERFOREGROUND) {
            // A phone or a browser taking the game off the screen: it may not return.
            world.ApplicationPause(event.type == SDL_APP_WILLENTERBACKGROUND);
        } else if (event.type == SDL_CONTROLLERDEVICEADDED) {
            InputEvent connected;
            connected.type = InputEventType::PadConnected;
            // For an added pad SDL puts a device index in `which`, for a removed one the instance
            // id, so AddPad and RemovePad take different kinds of number.
            connected.hasGyro = window.AddPad(event.cdevice.which);
            // Handed over directly, because Translate gives nothing for device events.
            mapper.Handle(connected, screen);
            ++controls.gamepads;
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            window.RemovePad(event.cdevice.which);
            // Held at zero so that a removal without a counted arrival cannot make the number
            // negative.
            controls.gamepads = std::max(0, controls.gamepads - 1);
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                state.focused = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The same event goes on to Translate below, which turns it into FocusLost for the
                // mapper.
                state.focused = false;
            } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                world.ApplicationPause(true);
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                world.ApplicationPause(false);
            }
        }
        // CaptureKey sees each translated event first; when it returns true the mapper does not
        // get that event.
        if (const std::optional<InputEvent> e = Translate(event, ratio);
            e && !CaptureKey(controls, *e)) {
            mapper.Handle(*e, screen);
        }
    }
}

// The toggle only flips the wanted state in `screen`; the window is then compared with it. A
// change the game makes to screen.fullScreen is therefore applied by the same code, and SDL is
// called only when the two differ.
void ApplyWindowMode(SDL_Window* window, InputMapper& mapper, Screen& screen) {
    if (mapper.ConsumeFullScreenToggle()) {
        screen.fullScreen = !screen.fullScreen;
    }
    const bool isFull = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (isFull != screen.fullScreen) {
        SDL_SetWindowFullscreen(window, screen.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

// The game may have locked the cursor for play or freed it for a screen, and the aiming rig
// asks the display to stay on while the game runs.
void ApplyCursorAndSleep(const Screen& screen, bool focused) {
    // Without focus the lock is let go, but the game's wish stays in `screen` and takes hold again
    // once focus returns.
    const bool lock = screen.cursorLocked && focused;
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(screen.cursorVisible && !lock ? SDL_ENABLE : SDL_DISABLE);
    // The two sides are equal exactly when the wish and SDL's state disagree. With a timeout of -1
    // and the screen saver enabled, true == true disables it; the next frame compares true with
    // false and leaves SDL alone.
    if ((screen.sleepTimeout == -1) == static_cast<bool>(SDL_IsScreenSaverEnabled())) {
        if (screen.sleepTimeout == -1) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

int RunLoop(World& world, DesktopWindow& window, App& app) {
    Uint64 last = SDL_GetPerformanceCounter();
    WindowState state;
    App::FrameResult result;
    while (!result.over) {
        ControlSettings::Of(world).keyboard = true;
        PollEvents(window, app, world, state);
        // Quitting does not break out of the loop: this frame still runs, and the loop ends
        // through result.over.
        if (state.quit) {
            app.EndAfterThisFrame();
        }
        ApplyWindowMode(window.window(), app.mapper(), world.screen);
        const Uint64 now = SDL_GetPerformanceCounter();
        // Spans from the last reading to this one, so it includes the previous frame's work and
        // its wait in the buffer swap.
        const float measured =
            static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        result = app.Frame(window, measured);
        ApplyCursorAndSleep(world.screen, state.focused);
        if (result.drawn) {
            SDL_GL_SwapWindow(window.window());
        }
    }
    return app.exitCode();
}

}  // namespace

int RunDesktop(World& world, const DesktopOptions& options) {
    // Stays 1 when the window, ImGui or the App fails to start; RunLoop alone replaces it.
    int exitCode = 1;
    {
        DesktopWindow window;
        if (!window.Open(options, world.log)) {
            world.Shutdown();
            return exitCode;
        }
        // Declared after the window so that it is destroyed first, while the OpenGL context still
        // exists.
        App app(world, options);
        world.input.touchSupported = SDL_GetNumTouchDevices() > 0;
        // The player's own choice, kept in the preferences, holds unless asked otherwise.
        world.screen.fullScreen = options.fullScreen || world.screen.fullScreen;
        if (window.StartImGui(world.log) && app.Start()) {
            exitCode = RunLoop(world, window, app);
        }
        // Done inside the block, so the world's objects go while the App and the window are still
        // there.
        world.Shutdown();
    }
    return exitCode;
}

int RunScreenshot(World& world, const ScreenshotOptions& options) {
    DesktopOptions desktop;
    desktop.title = "Dinoguard (screenshot)";
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.catalogues = options.catalogues;
    desktop.frames = std::max(1, options.frames);
    desktop.fixedStep = 1.0f / 60.0f;
    desktop.beforeFrame = options.beforeFrame;
    desktop.autoplay = options.autoplay;
    desktop.finished = options.finished;
    desktop.framesAfterFinish = options.framesAfterFinish;
    desktop.overlay = options.overlay;
    // With 300 frames this is 240, leaving the last 60 to be drawn; with 60 or fewer it is 0 and
    // every frame is drawn.
    desktop.drawFromFrame = std::max(0, desktop.frames - 60);
    desktop.screenshotPath = options.path;
    return RunDesktop(world, desktop);
}

}  // namespace dg
