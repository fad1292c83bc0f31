/*
 * Works out the combined effect of the groups around an object by walking from the object itself
 * up through its parents. Nothing is cached, so each query reads the current fields.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"

namespace dg {
namespace {

template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->enabled()) {
                visit(*group);
            }
        }
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    // Clamping each factor first keeps an alpha of 3 from cancelling a fade: 3 inside 0.5 gives
    // 0.5. With no groups the result is 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= Mathf::Clamp01(g.alpha); });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object,
                 [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

}  // namespace dg
