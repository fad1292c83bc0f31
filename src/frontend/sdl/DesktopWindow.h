#pragma once

#include <SDL.h>

#include <map>

#include "frontend/sdl/DesktopApp.h"

struct ImGuiContext;

namespace dg {

class Log;

// SDL, the window, its OpenGL ES 3.0 context and ImGui's context, torn down in reverse on
// every way out. Also opens gamepads as they are plugged in.
class DesktopWindow : public AppHost {
  public:
    DesktopWindow() = default;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    ~DesktopWindow() override;

    bool Open(const DesktopOptions& options, Log& log);
    // ImGui's SDL half; the App starts the GL half.
    bool StartImGui(Log& log);

    SDL_Window* window() const { return window_; }
    Viewport CurrentViewport() const override;
    void NewWidgetFrame() override;
    // Drawable pixels per window point (HiDPI screens).
    float PixelRatio() const;

    // Opens a newly plugged gamepad, with its gyroscope when it has one; true if it has.
    bool AddPad(int deviceIndex);
    void RemovePad(SDL_JoystickID id);

  private:
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool sdlBackend_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace dg
