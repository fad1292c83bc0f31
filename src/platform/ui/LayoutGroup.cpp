/*
 * Places a group's active child rectangles one by one from its top-left corner, along one axis or
 * wrapped into several lines. Apply collects the children, lets FillingGrid choose the line count
 * and scale when wrapping, writes each item's anchors, size and position, and last may resize the
 * group itself. It reads the children's current sizes, so groups nested inside them have to be
 * applied first.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dg {
namespace {

// Lines across the axis and the items' scale, filling the view as fully as they can.
struct Grid {
    int lines = 1;
    float scale = 1.0f;
};

// Tries each line count and keeps the one covering most of the view. Six 100x100 items in a
// 400x440 view with spacing 20 and maxItemScale 2: one row covers 0.45 of it, two rows at scale 2
// cover 0.95, three at 1.33 cover 0.72, so two rows win.
Grid FillingGrid(int count, Vector2 item, Vector2 view, bool horizontal, float spacing,
                 float maxScale) {
    const float along = horizontal ? item.x : item.y;
    const float across = horizontal ? item.y : item.x;
    const float viewAlong = horizontal ? view.x : view.y;
    const float viewAcross = horizontal ? view.y : view.x;
    Grid best;
    float bestCover = -1.0f;
    for (int lines = 1; lines <= count; ++lines) {
        // The scale at which this many lines and the gaps between them exactly span the view.
        const float fit = (viewAcross - spacing * static_cast<float>(lines - 1)) /
                          (across * static_cast<float>(lines));
        const float scale = std::min(fit, maxScale);
        // More lines only shrink the fit, so once the gaps use up the view no later count can
        // work. If even one line fails, the default of one line at scale 1 is returned.
        if (scale <= 0.0f) {
            break;
        }
        // Rounded up, as the last place along the axis may be only partly filled: 7 items in 2
        // lines need 4 places.
        const int perLine = (count + lines - 1) / lines;
        const float length = static_cast<float>(perLine) * (along * scale + spacing) - spacing;
        const float height = static_cast<float>(lines) * (across * scale + spacing) - spacing;
        const float cover = std::min(length, viewAlong) / viewAlong * height / viewAcross;
        // Near ties go to the scale nearest the items' own size.
        const bool better = cover > bestCover + 0.02f ||
                            (cover > bestCover - 0.02f &&
                             std::fabs(std::log(scale)) < std::fabs(std::log(best.scale)));
        if (better) {
            // Keeps the highest cover seen, so a run of near ties cannot lower the bar step by
            // step.
            bestCover = std::max(bestCover, cover);
            best = {lines, scale};
        }
    }
    return best;
}

}  // namespace

void LayoutGroup::Apply() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) {
        return;
    }
    std::vector<RectTransform*> items;
    for (const GameObject* child : gameObject().children()) {
        if (RectTransform* item =
                child->activeSelf() ? child->GetComponent<RectTransform>() : nullptr) {
            items.push_back(item);
        }
    }
    const bool horizontal = axis == LayoutAxis::Horizontal;
    Grid grid;
    const RectTransform* view = self->parentRect();
    if (wrapToFill && view && !items.empty()) {
        const Rect v = view->rect();
        // rect() leaves out localScale, so applying the group again does not compound the item
        // scale.
        const Rect first = items.front()->rect();
        grid = FillingGrid(
            static_cast<int>(items.size()), {first.width, first.height},
            {v.width - padding.left - padding.right, v.height - padding.top - padding.bottom},
            horizontal, spacing, maxItemScale);
    }
    float cursor = horizontal ? padding.left : padding.top;
    float lineStart = cursor;
    float lineLength = 0.0f;
    float acrossAt = horizontal ? padding.top : padding.left;
    int inLine = 0;
    for (RectTransform* item : items) {
        // Read before the anchors change: an item stretched between its anchors would lose its
        // size once both move to one corner. That size is then fixed in sizeDelta.
        const Rect r = item->rect();
        const float w = r.width * grid.scale;
        const float h = r.height * grid.scale;
        // Anchored to the top-left corner, so the group may grow without moving its items.
        item->anchorMin = item->anchorMax = {0.0f, 1.0f};
        item->sizeDelta = {r.width, r.height};
        if (wrapToFill) {
            item->transform().localScale = Vector3(grid.scale, grid.scale, 1.0f);
        }
        const float x = horizontal ? cursor : acrossAt;
        const float y = horizontal ? acrossAt : cursor;
        // y grows upwards, so distance from the top is negated. A 100x50 item with a centred pivot
        // at x 10, y 20 gets (60, -45).
        item->anchoredPosition = {x + item->pivot.x * w, -(y + (1.0f - item->pivot.y) * h)};
        // The longest item sets the step to the next line, so unequal items do not overlap along
        // the axis.
        lineLength = std::max(lineLength, (horizontal ? w : h) + spacing);
        // The next item goes under (or beside) this one until the line across is full.
        if (++inLine < grid.lines) {
            acrossAt += (horizontal ? h : w) + spacing;
        } else {
            inLine = 0;
            acrossAt = horizontal ? padding.top : padding.left;
            lineStart += lineLength;
            lineLength = 0.0f;
        }
        cursor = lineStart;
    }
    if (fitContent) {
        const float end = horizontal ? padding.right : padding.bottom;
        // lineLength counts a last line that was not filled. Three 100-wide items with spacing 10
        // and padding 5 at both ends reach 335; dropping the trailing gap and adding the end
        // padding gives 330.
        const float used = lineStart + lineLength;
        const float length = (items.empty() ? used : used - spacing) + end;
        self->SetSizeWithCurrentAnchors(horizontal ? 0 : 1, length);
    }
}

}  // namespace dg
