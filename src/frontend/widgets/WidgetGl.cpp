/*
 * Runs Dear ImGui's OpenGL backend, which needs the ImGui context alive from Start through
 * destruction.
 */
#include "frontend/widgets/WidgetGl.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "platform/log/Log.h"

namespace dg {

bool WidgetGl::Start(Log& log) {
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        log.Error("Cannot start the widget renderer");
        return false;
    }
    started_ = true;
    return true;
}

WidgetGl::~WidgetGl() {
    // Backend shutdown asserts unless initialisation succeeded.
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
    }
}

void WidgetGl::NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
}

void WidgetGl::RenderDrawData() {
    // Draw data is valid only after ImGui::Render() and until the next ImGui::NewFrame().
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace dg
