#pragma once

namespace dg {

class Log;

// Dear ImGui's OpenGL ES 3 renderer, the widget toolkit's portable half, shut down on the way
// out. The platform supplies the other half (display size, clock) and the ImGui context.
class WidgetGl {
  public:
    WidgetGl() = default;
    WidgetGl(const WidgetGl&) = delete;
    WidgetGl& operator=(const WidgetGl&) = delete;
    ~WidgetGl();

    bool Start(Log& log);
    void NewFrame();
    void RenderDrawData();

  private:
    bool started_ = false;
};

}  // namespace dg
