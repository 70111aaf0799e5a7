// Shared scaffolding of the UI tests: an overlay canvas covering the 1280x720 screen with a
// ray caster and an event system, helpers to add rectangles, images and buttons at screen
// positions, and taps and drags injected through Input and stepped frame by frame.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        eventSystemObject = engine::GameObject::Create("EventSystem");
        eventSystem = eventSystemObject->AddComponent<engine::EventSystem>();
        eventSystemObject->AddComponent<engine::StandaloneInputModule>();
    }

    // A child rectangle anchored at the parent's bottom-left corner with its pivot there too, so
    // `position` is its bottom-left corner in the parent's units (screen pixels on the canvas).
    engine::RectTransform* AddRect(const std::string& name, engine::GameObject* parent, glm::vec2 position,
                                   glm::vec2 size) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = engine::RectTransform::Ensure(go);
        rt->SetParent(parent->transform(), false);
        rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rt->SetPivot(glm::vec2(0.0f));
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    engine::Image* AddImage(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size) {
        return AddRect(name, parent, position, size)->gameObject()->AddComponent<engine::Image>();
    }

    // A button with an image; counts its clicks into `clicks`.
    engine::Button* AddButton(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size,
                              int* clicks) {
        auto* img = AddImage(name, parent, position, size);
        auto* b = img->gameObject()->AddComponent<engine::Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Touch down, hold for `holdFrames`, release, each in its own frame.
    void Tap(glm::vec2 p, int finger = 0, int holdFrames = 0) {
        engine::Input::BeginTouch(finger, p);
        Tick();
        for (int i = 0; i < holdFrames; ++i) Tick();
        engine::Input::EndTouch(finger, p);
        Tick();
    }

    // Touch down at `from`, move in `steps` equal frames to `to`, optionally release there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps, bool release = true, int finger = 0) {
        engine::Input::BeginTouch(finger, from);
        Tick();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::MoveTouch(finger, from + (to - from) * (static_cast<float>(i) / steps));
            Tick();
        }
        if (release) {
            engine::Input::EndTouch(finger, to);
            Tick();
        }
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::GameObject* eventSystemObject = nullptr;
    engine::EventSystem* eventSystem = nullptr;
};

}  // namespace qvtest
