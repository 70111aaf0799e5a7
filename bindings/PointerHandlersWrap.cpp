// The pointer and drag handlers for scripts: DragHandCard, DropHandCard, ClickHandCard,
// MyDragObject, PointerTrigger and NoDrawBlock with their settings, parameters and callbacks
// (script functions, called with the handler's parameters).
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "widgets/HandCards.h"
#include "widgets/PointerHandlers.h"

namespace qv {

namespace {

// Registers the pointer and drag handler components with Lua, so a script can set their switches,
// parameters and callback functions as fields. Plain members go through Field; the game-object
// references are engine::Ref members and go through NodeField instead. It makes a property whose
// getter hands out the raw pointer from get() and whose setter assigns the script's object back
// into the Ref, so scripts never deal with a Ref itself.
template <class C>
void NodeField(engine::lua::Class<C>& c, const char* name, engine::Ref<engine::GameObject> C::*field) {
    // Both lambdas capture the member pointer by value, because they run on later script access,
    // when the parameters of NodeField no longer exist.
    c.Property(
        name, [field](const C& o) { return (o.*field).get(); },
        [field](C& o, engine::GameObject* go) { o.*field = go; });
}

}  // namespace

// The alias C is local to each block, which lets the same name stand for a different class every
// time. The quoted names are what scripts use: renaming one still compiles here but breaks the
// scripts that use the old name.
void BindPointerHandlers(lua_State* L) {
    using engine::lua::Class;
    {
        using C = DragHandCard;
        // The builder needs a name because NodeField takes it by non-const reference, to which a
        // temporary can't bind.
        Class<C> c(L, "DragHandCard");
        c.Base<engine::Component>()
            .Field("hasScroll", &C::hasScroll)
            .Field("isDragX", &C::isDragX)
            .Field("isDragY", &C::isDragY)
            .Field("minDragOffset", &C::minDragOffset)
            .Field("maxConstraintOffset", &C::maxConstraintOffset)
            .Field("isSelf", &C::isSelf)
            .Field("DragParam", &C::DragParam)
            .Field("DropParam", &C::DropParam)
            .Field("DragBeginFun", &C::DragBeginFun)
            .Field("DragEndFun", &C::DragEndFun)
            .Field("OnDragStay", &C::OnDragStay)
            .Method("SetParent", [](C& card, engine::GameObject* parent) { card.SetParent(parent); });
        // Added after the chain, on the same builder, so it must stay inside the block where c
        // lives.
        NodeField(c, "m_DraggingIcon", &C::m_DraggingIcon);
    }
    {
        using C = DropHandCard;
        // Enter and exit each carry two parameters of their own, while the drop has the single
        // DropParam.
        Class<C> c(L, "DropHandCard");
        c.Base<engine::Component>()
            .Field("GetDropFun", &C::GetDropFun)
            .Field("OnPointerEnterFun", &C::OnPointerEnterFun)
            .Field("OnPointerExitFun", &C::OnPointerExitFun)
            .Field("DropParam", &C::DropParam)
            .Field("OnPointerEnterParam1", &C::OnPointerEnterParam1)
            .Field("OnPointerEnterParam2", &C::OnPointerEnterParam2)
            .Field("OnPointerExitParam1", &C::OnPointerExitParam1)
            .Field("OnPointerExitParam2", &C::OnPointerExitParam2);
        NodeField(c, "receivingObject", &C::receivingObject);
    }
    {
        using C = ClickHandCard;
        Class<C> c(L, "ClickHandCard");
        c.Base<engine::Component>()
            .Field("OnPointerClickFun", &C::OnPointerClickFun)
            .Field("OnPointerEnterFun", &C::OnPointerEnterFun)
            .Field("OnPointerExitFun", &C::OnPointerExitFun)
            .Field("OnPointerClickParam1", &C::OnPointerClickParam1)
            .Field("OnPointerClickParam2", &C::OnPointerClickParam2)
            .Field("OnPointerEnterParam1", &C::OnPointerEnterParam1)
            .Field("OnPointerEnterParam2", &C::OnPointerEnterParam2)
            .Field("OnPointerExitParam1", &C::OnPointerExitParam1)
            .Field("OnPointerExitParam2", &C::OnPointerExitParam2);
        NodeField(c, "receivingObject", &C::receivingObject);
    }
    {
        using C = MyDragObject;
        // With no node reference to add, a temporary builder is enough; the whole chain has to
        // stay one statement, since the temporary ends with it.
        Class<C>(L, "MyDragObject")
            .Base<engine::Component>()
            .Field("currPos", &C::currPos)
            .Field("StartDragFunc", &C::StartDragFunc)
            .Field("StartFuncParam1", &C::StartFuncParam1)
            .Field("DestroyFunc", &C::DestroyFunc)
            .Field("DestroyFuncParam1", &C::DestroyFuncParam1)
            .Field("DestroyFuncParam2", &C::DestroyFuncParam2)
            .Field("DistanceFunc", &C::DistanceFunc)
            .Field("DistanceFuncParam1", &C::DistanceFuncParam1)
            .Field("DistanceFuncParam2", &C::DistanceFuncParam2)
            .Field("MouseUpFunc", &C::MouseUpFunc)
            .Field("MouseUpParam", &C::MouseUpParam)
            .Field("DragUpFunc", &C::DragUpFunc)
            .Field("isTrigger", &C::isTrigger);
    }
    // Click lets a script fire the OnClick event itself. It passes no arguments, so listeners run
    // without any pointer event behind them.
    Class<PointerTrigger>(L, "PointerTrigger").Base<engine::Component>().Method("Click", [](PointerTrigger& t) {
        t.OnClick.Invoke();
    });
    // Only the type and its base are registered, so scripts get no members beyond those of
    // Component.
    Class<NoDrawBlock>(L, "NoDrawBlock").Base<engine::Component>();
}

}  // namespace qv
