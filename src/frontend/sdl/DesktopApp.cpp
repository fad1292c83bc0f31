#include "frontend/sdl/DesktopApp.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <map>
#include <vector>

#include "frontend/FrameBuilder.h"
#include "frontend/GlRenderer.h"
#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"
#include "frontend/WidgetDrawer.h"
#include "frontend/sdl/DesktopWindow.h"
#include "frontend/sdl/SdlEvents.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

bool WritePng(const std::string& path, int width, int height, Log& log) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width * 4);
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row,
                    &flipped[static_cast<size_t>(y) * row]);
    }
    for (size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        log.Error("Cannot write the screenshot " + path);
        return false;
    }
    log.Info("Screenshot written to " + path);
    return true;
}

}  // namespace

int RunDesktop(World& world, const DesktopOptions& options) {
    int exitCode = 0;
    {
        DesktopWindow window;
        if (!window.Open(options, world.log)) {
            world.Shutdown();
            return 1;
        }
        WidgetDrawer widgets(options.catalogues);
        std::string error;
        if (!widgets.LoadFonts(error)) {
            world.log.Warning("Widgets fall back to the built-in font: " + error);
        }
        if (!window.StartImGui(world.log)) {
            world.Shutdown();
            return 1;
        }
        render::GlRenderer renderer;
        if (!renderer.Init(error)) {
            world.log.Error("The renderer cannot start: " + error);
            world.Shutdown();
            return 1;
        }
        render::FrameBuilder builder(options.catalogues);
        render::FrameData frame;
        InputMapper mapper;
        world.input.touchSupported = SDL_GetNumTouchDevices() > 0;
        // The player's own choice, kept in the preferences, holds unless asked otherwise.
        world.screen.fullScreen = options.fullScreen || world.screen.fullScreen;

        Uint64 last = SDL_GetPerformanceCounter();
        bool quit = false;
        bool focused = true;
        int finishFrame = -1;
        int frameLimit = options.frames;
        for (int frameIndex = 0; !quit && (frameLimit <= 0 || frameIndex < frameLimit);
             ++frameIndex) {
            ControlSettings& controls = ControlSettings::Of(world);
            controls.keyboard = true;
            mapper.SetControls(&controls);
            Viewport viewport = window.CurrentViewport().Scaled(controls.uiScale);
            mapper.SetViewport(viewport);
            world.screen.width = viewport.screenWidth;
            world.screen.height = viewport.screenHeight;

            SDL_Event event;
            const float ratio = window.PixelRatio();
            while (SDL_PollEvent(&event)) {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT) {
                    quit = true;
                } else if (event.type == SDL_APP_WILLENTERBACKGROUND ||
                           event.type == SDL_APP_DIDENTERFOREGROUND) {
                    // A phone or a browser taking the game off the screen: it may not return.
                    world.ApplicationPause(event.type == SDL_APP_WILLENTERBACKGROUND);
                } else if (event.type == SDL_CONTROLLERDEVICEADDED) {
                    InputEvent connected;
                    connected.type = InputEventType::PadConnected;
                    connected.hasGyro = window.AddPad(event.cdevice.which);
                    mapper.Handle(connected, world.screen);
                    ++controls.gamepads;
                } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
                    window.RemovePad(event.cdevice.which);
                    controls.gamepads = std::max(0, controls.gamepads - 1);
                } else if (event.type == SDL_WINDOWEVENT) {
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        focused = true;
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focused = false;
                    } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        world.ApplicationPause(true);
                    } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                        world.ApplicationPause(false);
                    }
                }
                if (const std::optional<InputEvent> e = Translate(event, ratio);
                    e && !CaptureKey(controls, *e)) {
                    mapper.Handle(*e, world.screen);
                }
            }
            if (mapper.ConsumeFullScreenToggle()) {
                world.screen.fullScreen = !world.screen.fullScreen;
            }
            const bool isFull =
                (SDL_GetWindowFlags(window.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            if (isFull != world.screen.fullScreen) {
                SDL_SetWindowFullscreen(
                    window.window(), world.screen.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            const float measured =
                static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
            last = now;
            const float dt = options.fixedStep > 0.0f ? options.fixedStep : measured;

            if (options.autoplay) {
                for (const InputEvent& e : options.autoplay(world, frameIndex, viewport)) {
                    mapper.Handle(e, world.screen);
                }
            }
            mapper.Apply(world.input, world.screen, dt);
            if (options.beforeFrame) {
                options.beforeFrame(world, frameIndex);
            }
            world.Step(dt);
            if (world.screen.quitRequested) {
                quit = true;
            }
            if (options.finished && finishFrame < 0 && options.finished(world)) {
                finishFrame = frameIndex;
                frameLimit = frameIndex + 1 + options.framesAfterFinish;
            }
            const bool lastFrame = frameLimit > 0 && frameIndex + 1 == frameLimit;
            const bool draw = frameIndex >= options.drawFromFrame || finishFrame >= 0 || lastFrame;
            // The game may have locked the cursor for play or freed it for a screen.
            const bool lock = world.screen.cursorLocked && focused;
            SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
            SDL_ShowCursor(world.screen.cursorVisible && !lock ? SDL_ENABLE : SDL_DISABLE);
            // The aiming rig asks the display to stay on while the game runs.
            if ((world.screen.sleepTimeout == -1) ==
                static_cast<bool>(SDL_IsScreenSaverEnabled())) {
                if (world.screen.sleepTimeout == -1) {
                    SDL_DisableScreenSaver();
                } else {
                    SDL_EnableScreenSaver();
                }
            }

            if (!draw) {
                mapper.EndFrame();
                continue;
            }
            viewport = window.CurrentViewport().Scaled(controls.uiScale);
            builder.Build(world, viewport.pixelWidth, viewport.pixelHeight, frame);
            renderer.Render(frame, builder.models());

            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            const Pointer& pointer = mapper.pointer();
            // A covered game feels nothing of the pointer, not even where it hovers.
            widgets.Draw(world, viewport, options.overlay.Blocks() ? Pointer{} : pointer);
            options.overlay.Draw(viewport, pointer);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            mapper.EndFrame();

            if (!options.screenshotPath.empty() && (lastFrame || quit)) {
                if (!WritePng(options.screenshotPath, viewport.pixelWidth, viewport.pixelHeight,
                              world.log)) {
                    exitCode = 1;
                }
            }
            SDL_GL_SwapWindow(window.window());
        }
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
    desktop.drawFromFrame = std::max(0, desktop.frames - 60);
    desktop.screenshotPath = options.path;
    return RunDesktop(world, desktop);
}

}  // namespace dg
