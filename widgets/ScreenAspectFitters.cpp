#include "widgets/ScreenAspectFitters.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace qv {

namespace {
using Axis = engine::RectTransform::Axis;

glm::vec2 SizeOf(const engine::RectTransform* rt) { return rt ? rt->rect().size() : glm::vec2(0); }

void SetSize(engine::RectTransform* rt, glm::vec2 size) {
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}
}  // namespace

void UpdateMatchWidthOrHeight::Update() {
    auto* scaler = GetComponentInChildren<engine::CanvasScaler>();
    if (!scaler || !(scaler->referenceResolution.x > 0) || !(scaler->referenceResolution.y > 0)) return;
    float ws = static_cast<float>(engine::Screen::width) / scaler->referenceResolution.x;
    if (ws == 0) {
        engine::Debug::LogError("[UpdateMatchWidthOrHeight] m_ScreenWidthScale = 0!!");
        ws = 1;
    }
    float hs = static_cast<float>(engine::Screen::height) / scaler->referenceResolution.y;
    if (hs == 0) {
        engine::Debug::LogError("[UpdateMatchWidthOrHeight] m_ScreenHeightScale = 0!!");
        hs = 1;
    }
    scaler->matchWidthOrHeight = ws >= hs ? 1.0f : 0.0f;
}

void RectFixedScale::OnEnable() {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    if (!rt) return;
    const glm::vec2 size = rt->rect().size();
    if (BaseOnWidth) {
        if (StandSize.x != 0) rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.x * StandSize.y / StandSize.x);
    } else if (StandSize.y != 0) {
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.y * StandSize.x / StandSize.y);
    }
}

void RectFixedScale::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    StandSize = reader.ReadVec2(in, "StandSize", StandSize);
    BaseOnWidth = reader.Read<bool>(in, "BaseOnWidth", BaseOnWidth);
}

void AdjustRotateUIObj::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    auto readList = [&](const char* key, std::optional<std::vector<UIRotateObj>>& list) {
        auto it = in.find(key);
        if (it == in.end() || !it->is_array()) return;
        list.emplace();
        for (const nlohmann::json& item : *it)
            if (item.is_object()) list->push_back({reader.ReadRef<engine::RectTransform>(item, "uiRt"), {}});
    };
    readList("horObjs", horObjs);
    readList("verObjs", verObjs);
}

void AdjustRotateUIObj::Awake() {
    lastSize_ = SizeOf(dynamic_cast<engine::RectTransform*>(transform()));
    for (auto* list : {&horObjs, &verObjs}) {
        if (!*list) continue;
        for (UIRotateObj& item : **list) item.initSize = SizeOf(item.uiRt.get());
    }
}

void AdjustRotateUIObj::Update() {
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    if (!own) return;
    // The horizontal pass remembers the whole size, so a height change in the same frame is not
    // seen by the vertical pass when horizontal items are present.
    glm::vec2 size = own->rect().size();
    if (size.x != lastSize_.x && horObjs) {
        const float ratio = lastSize_.x != 0 ? size.x / lastSize_.x : 1.0f;
        for (UIRotateObj& item : *horObjs)
            if (item.uiRt) SetSize(item.uiRt.get(), {SizeOf(item.uiRt.get()).x, ratio * item.initSize.y});
        lastSize_ = size;
    }
    size = own->rect().size();
    if (size.y != lastSize_.y && verObjs) {
        const float ratio = lastSize_.y != 0 ? size.y / lastSize_.y : 1.0f;
        for (UIRotateObj& item : *verObjs)
            if (item.uiRt) SetSize(item.uiRt.get(), {ratio * SizeOf(item.uiRt.get()).x, item.initSize.y});
        lastSize_ = size;
    }
}

}  // namespace qv
