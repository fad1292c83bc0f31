/*
 * Makes ready-placed UI objects under a given parent, for code that builds its screens by hand.
 * Node gives a fixed size about one anchor point and Cover stretches over the parent; the text,
 * picture and button makers put their components on a Node. Nothing is remembered here: the caller
 * keeps the returned references.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Small widget makers shared by the guidance layers (play feedback, menu guides, settings).
namespace dg::guide {

// A fixed size at `anchor` of the parent (0..1 on each axis), the pivot at that same point.
inline GameObject& Node(World& world, GameObject& parent, std::string name, Vector2 anchor,
                        Vector2 size, Vector2 position = {}, Vector2 pivot = {-1.0f, -1.0f}) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    // The default of -1 means no pivot was given, and the anchor serves for both: at {1, 0.5} the
    // object's right edge lies on the parent's right edge.
    rect.pivot = pivot.x < 0.0f ? anchor : pivot;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

// Covers the parent.
inline GameObject& Cover(World& world, GameObject& parent, std::string name) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    // With the anchors at opposite corners sizeDelta is added to the parent's size, so zero means
    // exactly that size.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    return object;
}

// Takes no presses, so a caption lying over a button does not swallow the click.
inline Text& Label(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                   Vector2 position, std::string text, float fontSize = 24.0f,
                   TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto& label = Node(world, parent, std::move(name), anchor, size, position).AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

// A picture that presses go through.
inline Image& Icon(World& world, GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                   Vector2 position, std::string sprite, Color color = Color::white()) {
    auto& image =
        Node(world, parent, std::move(name), anchor, size, position).AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// With anchor {0.5, 0} and y 72, a button 64 high spans 40 to 104 above the parent's foot. The
// child name given to the caption is part of the contract: other code finds the text by it.
inline Button& CaptionButton(World& world, GameObject& parent, std::string name, Vector2 anchor,
                             Vector2 size, Vector2 position, std::string caption,
                             float fontSize = 24.0f) {
    // Placed by its centre, as the menu's own buttons are.
    GameObject& object = Node(world, parent, std::move(name), anchor, size, position, {0.5f, 0.5f});
    object.AddComponent<Image>().sprite = "button";
    Button& button = object.AddComponent<Button>();
    Label(world, object, "Label", {0.5f, 0.5f}, size, {}, std::move(caption), fontSize);
    return button;
}

}  // namespace dg::guide
