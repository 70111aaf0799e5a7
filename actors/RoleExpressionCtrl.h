// RoleExpressionCtrl: swaps a model's face textures to show an expression. Its test buttons
// are a (label, action) list, one per expression, since a headless build draws no
// immediate-mode interface. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace qv {

class RoleExpressionCtrl : public engine::Component {
public:
    enum class RoleExpressionType : int { Normal = 0, Smile = 1, Num = 2 };
    struct ExpressionData {
        RoleExpressionType expType = RoleExpressionType::Normal;
        std::shared_ptr<engine::Texture2D> mainTex;
        std::shared_ptr<engine::Texture2D> normalTex;
    };
    using Button = std::pair<std::string, std::function<void()>>;

    std::string TypeName() const override { return "RoleExpressionCtrl"; }

    // A type without an entry changes nothing.
    void SetExpression(RoleExpressionType type);
    // One button per expression below Num, labelled with its name.
    std::vector<Button> Buttons();
    static const char* ExpressionName(RoleExpressionType type);

    engine::Ref<engine::GameObject> faceRoot;
    std::vector<ExpressionData> expressions;

protected:
    void Start() override;

private:
    std::map<RoleExpressionType, ExpressionData> m_ExpressionMap;
};

// An actor record and its script-facing wrapper. No operation sets the id or the name.
class LuaActor;

class Actor : public engine::lua::Referenced {
public:
    Actor();
    int Id() const { return m_Id; }
    const std::string& Name() const { return m_Name; }
    LuaActor& Lua() { return *m_LuaActor; }

private:
    std::unique_ptr<LuaActor> m_LuaActor;
    int m_Id = 0;
    std::string m_Name;
};

class LuaActor : public engine::lua::Referenced {
public:
    explicit LuaActor(Actor* actor) : m_Actor(actor) {}
    Actor* actor() const { return m_Actor; }

private:
    Actor* m_Actor;
};

}  // namespace qv
