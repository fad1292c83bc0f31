#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

class GameObject;

// Position, rotation and scale of an object relative to its parent; world values are derived
// on demand, so there is no cache to go stale. A root's world values are its local ones: asked
// here, inline, as the crowd's bodies are roots and every frame reads and writes each of them.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }

    Vector3 position() const { return parent_ ? ChildPosition() : localPosition; }
    void SetPosition(Vector3 p) {
        if (parent_) {
            SetChildPosition(p);
        } else {
            localPosition = p;
        }
    }
    Quaternion rotation() const { return parent_ ? ChildRotation() : localRotation; }
    void SetRotation(Quaternion q) {
        if (parent_) {
            SetChildRotation(q);
        } else {
            localRotation = q;
        }
    }
    Vector3 lossyScale() const { return parent_ ? ChildScale() : localScale; }
    // All three world values at once, for a caller that needs more than one of them.
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    WorldPose worldPose() const {
        return parent_ ? ChildPose() : WorldPose{localPosition, localRotation, localScale};
    }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(rotation()) * world;
    }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about the object's own axes by Euler angles.
    void Rotate(Vector3 euler) { localRotation = localRotation * Quaternion::Euler(euler); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    int childCount() const;
    Transform& GetChild(int index) const;
    // A child by name, or a path "a/b" through children; inactive ones included.
    Transform* Find(std::string_view path) const;

  private:
    friend class GameObject;

    // The same questions of a transform with a parent, whose world values are worked out from
    // the root down.
    WorldPose ChildPose() const;
    Vector3 ChildPosition() const;
    Quaternion ChildRotation() const;
    Vector3 ChildScale() const;
    void SetChildPosition(Vector3 p);
    void SetChildRotation(Quaternion q);

    GameObject* owner_;
    Transform* parent_ = nullptr;  // the parent object's, kept by the object
};

// One transform's world values kept for an asker who asks often (a camera, asked by every
// health bar each frame). They are a function of the local values from the root down and
// nothing else, so comparing those, level by level, says whether they still hold: a few
// loads and compares a level against the products of working them out again.
class WorldPoseMemo {
  public:
    const Transform::WorldPose& Of(const Transform& t);

  private:
    struct Level {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Level> levels_;  // from t up to its root
    Transform::WorldPose pose_;
};

}  // namespace dg
