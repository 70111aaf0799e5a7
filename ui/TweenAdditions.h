// The UI frame's additions to the tween kit: an object moving toward another object, toward the
// UI point over a 3D object, along a Bezier path, a scrollbar handle's size with carry, and a
// shake whose amplitude falls to 0. Each only defines its step; timing, easing, loops and
// notices are the kit's. Begin with a duration of 0 or less jumps to the end and leaves the
// tween disabled. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/TweenComponent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace qv {

class TweenObjectTranslate : public engine::TweenComponent {
public:
    std::string TypeName() const override { return "TweenObjectTranslate"; }
    static TweenObjectTranslate* Begin(engine::GameObject* go, engine::GameObject* from, engine::GameObject* to,
                                       float duration, float delay);
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::GameObject> to;
    glm::vec3 startPosition{0.0f};
    // The own world position.
    glm::vec3 value() const;
    void SetValue(const glm::vec3& v);

protected:
    void OnTweenStep(float factor, bool isFinished) override;
};

class TweenObjectTranslatePosToScreen : public TweenObjectTranslate {
public:
    std::string TypeName() const override { return "TweenObjectTranslatePosToScreen"; }
    static TweenObjectTranslatePosToScreen* Begin(engine::GameObject* go, engine::GameObject* from,
                                                  engine::GameObject* to, float duration, float delay);

protected:
    void OnTweenStep(float factor, bool isFinished) override;
};

class TweenBezierPath : public engine::TweenComponent {
public:
    std::string TypeName() const override { return "TweenBezierPath"; }
    static TweenBezierPath* Begin(engine::GameObject* go, bool isUIRT, float duration, float delay);

    engine::Ref<engine::Transform> target;
    std::vector<glm::vec3> path;
    bool isWorld = false;
    bool isUIRT = false;
    float fromFactor = 0;
    float toFactor = 1;

    void SetPath(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    void SetPath(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3);
    glm::vec3 GetBezierPoint(float t) const;
    static glm::vec3 GetQuadraticPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);
    static glm::vec3 GetCubicPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                   const glm::vec3& p3);
    engine::RectTransform* cachedRectTransform();
    float value() const { return value_; }
    void SetValue(float t);

protected:
    void Start() override;
    void OnTweenStep(float factor, bool isFinished) override;

private:
    void StorePath(std::vector<glm::vec3> points);

    float value_ = 0;
    engine::Ref<engine::RectTransform> rect_;
    bool rectLooked_ = false;
    bool warned_ = false;
};

class TweenScrollbarSize : public engine::TweenComponent {
public:
    std::string TypeName() const override { return "TweenScrollbarSize"; }
    static TweenScrollbarSize* Begin(engine::Scrollbar* scrollbar, float from, float to, float duration, float delay);

    float from = 0;
    float to = 0;
    bool NeedCarry = false;
    engine::Scrollbar* cacheScrollbar();
    void SetScrollbarValue(float v);
    float value() const { return value_; }

protected:
    void OnTweenStep(float factor, bool isFinished) override;

private:
    float value_ = 0;
    engine::Ref<engine::Scrollbar> scrollbar_;
    bool warned_ = false;
};

class TweenShake : public engine::TweenComponent {
public:
    enum class eShake { Position = 0, Rotation = 1, Scale = 2 };
    enum class Space { World = 0, Self = 1 };

    std::string TypeName() const override { return "TweenShake"; }
    static TweenShake* Begin(engine::GameObject* go, const glm::vec3& limit, float duration, float delay);

    glm::vec3 limit{0.0f};
    Space space = Space::Self;
    eShake shakeType = eShake::Position;
    glm::vec3 baseLocalPosition{0.0f}, basePosition{0.0f}, baseLocalScale{0.0f}, baseLocalEulerAngles{0.0f},
        baseEulerAngles{0.0f};
    glm::vec3 lastPosition{1.0f};

    void SetShakeType(int type) { shakeType = static_cast<eShake>(type); }
    // The own transform; the base values are captured on the first access.
    engine::Transform* target();
    const glm::vec3& value() const { return value_; }
    void SetValue(const glm::vec3& offset);

protected:
    void OnTweenStep(float factor, bool isFinished) override;

private:
    void ApplyShake();

    glm::vec3 value_{0.0f};
    engine::Transform* target_ = nullptr;
};

}  // namespace qv
