/*
 * Turns the name of a clicked object into a static id that the login panel reads afterwards, so
 * the name has to be set before the click. A name that is not a whole number leaves the earlier id
 * standing.
 */
#include "login/UILoginServerOption.h"

#include <charconv>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "frame/LuaBehaviour.h"

namespace qv {
namespace {

constexpr int32_t kClickSound = 201;

std::optional<int32_t> DecimalName(const engine::GameObject* go) {
    if (!go) return std::nullopt;
    const std::string& name = go->name();
    int32_t value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    // "12" gives 12, while "12a", "" and a number beyond int32_t give nothing.
    if (ec != std::errc() || ptr != end || name.empty()) return std::nullopt;
    return value;
}

}  // namespace

int32_t UILoginServerOption::serverOptionId = 0;
int32_t UIServerItem::serverItemId = 0;

void UILoginServerOption::OnServerOptionToggleClick() {
    auto* toggle = gameObject()->GetComponent<engine::Toggle>();
    if (!toggle || !toggle->isOn()) return;
    if (const auto& play = LuaBehaviour::links().playSound) play(kClickSound);
    if (auto id = DecimalName(gameObject())) serverOptionId = *id;
}

void UIServerItem::OnToggleServerItemClick() {
    if (auto id = DecimalName(gameObject())) serverItemId = *id;
}

}  // namespace qv
