// The widget components' template data as a panel template gives it: any JSON object read into
// each of them (their references resolving to a node, an image and a text of the panel, right
// type or wrong), which then wake, show and hide their items and step a few frames. Properties:
// reading never crashes; the mirror keeps one of its three directions; the shown items never
// pass the replace display's count.
//
// Input: JSON text.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "fuzz/FuzzSupport.h"
#include "widgets/DisableGo.h"
#include "widgets/HandCards.h"
#include "widgets/ItemContainers.h"
#include "widgets/PointerHandlers.h"
#include "widgets/ScreenAspectFitters.h"
#include "widgets/UIDisplayOneByOne.h"
#include "widgets/UIImageMirror.h"
#include "widgets/UIIsleCtrl.h"
#include "widgets/UIReplaceDisplayItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* panel = engine::GameObject::Create("Panel");
    panel->SetActive(false);
    engine::RectTransform::Ensure(panel)->SetSizeDelta({300, 200});
    auto* item = engine::GameObject::Create("Item");
    engine::RectTransform::Ensure(item)->SetParent(panel->transform(), false);
    item->SetActive(false);
    reader.objects[1] = item;
    reader.objects[2] = item->AddComponent<engine::Image>();
    reader.objects[3] = engine::GameObject::Create("Label")->AddComponent<engine::Text>();

    panel->AddComponent<engine::Image>();
    auto* mirror = panel->AddComponent<qv::UIImageMirror>();
    auto* oneByOne = panel->AddComponent<qv::UIDisplayOneByOne>();
    auto* replace = panel->AddComponent<qv::UIReplaceDisplayItem>();
    engine::Component* readers[] = {
        mirror,
        oneByOne,
        replace,
        panel->AddComponent<engine::Shadow>(),
        panel->AddComponent<engine::Outline>(),
        panel->AddComponent<engine::Dropdown>(),
        panel->AddComponent<qv::UIIsleCtrl>(),
        panel->AddComponent<qv::UI_Item_Container>(),
        panel->AddComponent<qv::DisableGo>(),
        panel->AddComponent<qv::UIExport>(),
        panel->AddComponent<qv::DragHandCard>(),
        panel->AddComponent<qv::DropHandCard>(),
        panel->AddComponent<qv::ClickHandCard>(),
        panel->AddComponent<qv::PointerTrigger>(),
        panel->AddComponent<qv::RectFixedScale>(),
        panel->AddComponent<qv::AdjustRotateUIObj>(),
    };
    for (engine::Component* c : readers) c->Deserialize(in, reader);
    const int direction = static_cast<int>(mirror->_direction);
    QV_FUZZ_CHECK(direction >= 0 && direction <= 2, "a mirror direction outside the enumeration");
    panel->SetActive(true);

    for (int i = 0; i < 3; ++i) {
        oneByOne->ShowOne();
        replace->AddOne();
    }
    for (int frame = 0; frame < 6; ++frame) {
        engine::Runtime::Tick(0.25);
        QV_FUZZ_CHECK(static_cast<int64_t>(replace->ShownItems().size()) <= std::max<int64_t>(replace->MaxCount, 0),
                      "the replace display shows more items than its count");
    }
    return 0;
}
