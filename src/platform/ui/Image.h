#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Graphic.h"

namespace dg {

enum class ImageType { Simple, Filled };

// A picture (named for the frontend's procedural pictures) stretched over its rectangle; a
// Filled image shows only the first fillAmount of it, from the left.
class Image : public Behaviour<Image, Graphic> {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace dg
