/*
 * Brings up SDL, the window, its OpenGL ES context and ImGui, and takes them down again. Open has
 * to come first, since StartImGui and the size queries use the window it creates. Each step
 * records its handle or flag once it succeeds and the destructor checks those, so a start that
 * stops halfway is undone as far as it got. Gamepads are held by instance id until RemovePad or
 * the destructor closes them.
 */
#include "frontend/sdl/DesktopWindow.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <string>

#include "platform/log/Log.h"

namespace dg {

bool DesktopWindow::Open(const DesktopOptions& options, Log& log) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        log.Error(std::string("Cannot start SDL: ") + SDL_GetError());
        return false;
    }
    sdl_ = true;
    SDL_InitSubSystem(SDL_INIT_SENSOR);  // gyroscopes are optional
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        log.Error(std::string("Cannot open the window: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log.Error(std::string("Cannot create the OpenGL ES 3.0 context: ") + SDL_GetError());
        return false;
    }
    // The swap interval below applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(window_, context_);
    // A scripted run takes every frame as fast as it can; play follows the display.
    SDL_GL_SetSwapInterval(options.fixedStep > 0.0f ? 0 : 1);
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    // A null name keeps ImGui from writing its layout file into the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    // The game decides whether the cursor shows (it hides it while aiming).
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    return true;
}

bool DesktopWindow::StartImGui(Log& log) {
    if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_)) {
        log.Error("Cannot start the widget drawing");
        return false;
    }
    // Set only on success, so the destructor never shuts down a backend that did not start.
    sdlBackend_ = true;
    return true;
}

DesktopWindow::~DesktopWindow() {
    if (sdlBackend_) {
        // The backend still uses ImGui's context while it shuts down, so it goes before
        // DestroyContext.
        ImGui_ImplSDL2_Shutdown();
    }
    if (imgui_) {
        ImGui::DestroyContext(imgui_);
    }
    for (auto& [id, pad] : pads_) {
        // Controllers have to be closed before SDL_Quit ends the subsystem they belong to.
        SDL_GameControllerClose(pad);
    }
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (sdl_) {
        SDL_Quit();
    }
}

Viewport DesktopWindow::CurrentViewport() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Viewport::For(w, h);
}

void DesktopWindow::NewWidgetFrame() {
    ImGui_ImplSDL2_NewFrame();
}

float DesktopWindow::PixelRatio() const {
    int w = 0;
    int points = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &points, &h);
    // A window 1280 points wide with 2560 drawable pixels gives 2.0; a width of zero gives 1.0
    // instead of a division by zero.
    return points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f;
}

bool DesktopWindow::AddPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        return false;
    }
    // Device indices shift as pads come and go, so the pad is filed under its instance id, which
    // is also what the removal event carries.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    pads_[id] = pad;
    if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_GYRO)) {
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_GYRO, SDL_TRUE);
        return true;
    }
    return false;
}

void DesktopWindow::RemovePad(SDL_JoystickID id) {
    // An id that was never filed, such as that of a pad that could not be opened, is ignored.
    if (const auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
}

}  // namespace dg
