// The interface model previews for scripts: ShowUIModel (CreateUIModel in its four forms, told
// apart by the argument count and, for seven, by whether the last is a number or a vector) and
// ShowCharacterModel, both reached through LuaHelper. Rotations come from scripts as Euler
// angles: the binding layer has no quaternion value.
#include <lua.hpp>

#include "actors/previews/ShowCharacterModel.h"
#include "actors/previews/ShowUIModel.h"
#include "bindings/Bindings.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/RawImage.h"

namespace qv {
namespace {

using engine::lua::Stack;

// self, side, modelName, size, x, y, parent [, extra | eulerAngles [, extra]]
int CreateUIModel(lua_State* L) {
    // The count includes self, so a call with the colon syntax and six arguments arrives here as
    // 7.
    const int n = lua_gettop(L);
    constexpr const char* kError = "invalid arguments to method: ShowUIModel.CreateUIModel";
    // All type checks come before any conversion, and a wrong count ends the chain at once.
    // Comparing lua_type directly is stricter than Lua's own coercion: the string "5" is refused
    // as a size, and a number is refused as a model name.
    bool ok = (n == 7 || n == 8 || n == 9) && Stack<ShowUIModel*>::Is(L, 1) && lua_type(L, 2) == LUA_TNUMBER &&
              lua_type(L, 3) == LUA_TSTRING && lua_type(L, 4) == LUA_TNUMBER && lua_type(L, 5) == LUA_TNUMBER &&
              lua_type(L, 6) == LUA_TNUMBER && Stack<engine::Transform*>::Is(L, 7);
    bool withAngles = false;
    if (ok && n == 8) {
        // With eight values the last one decides: a vector means Euler angles, a number means the
        // extra argument. The added lua_type test makes sure that a plain number is never read as
        // a vector.
        withAngles = Stack<glm::vec3>::Is(L, 8) && lua_type(L, 8) != LUA_TNUMBER;
        ok = withAngles || lua_type(L, 8) == LUA_TNUMBER;
    }
    // With nine values there is no choice left: the angles must be at 8 and the extra number at 9.
    if (ok && n == 9) {
        withAngles = true;
        ok = Stack<glm::vec3>::Is(L, 8) && lua_type(L, 8) != LUA_TNUMBER && lua_type(L, 9) == LUA_TNUMBER;
    }
    if (!ok) return luaL_error(L, "%s", kError);
    // Declared outside the try block so that the value is still there for the push below.
    int id = 0;
    // A std::exception thrown by a conversion or by the model code is caught here and becomes a
    // Lua error, so it doesn't travel on through the Lua call that led here.
    try {
        ShowUIModel* self = Stack<ShowUIModel*>::Get(L, 1);
        const int side = Stack<int>::Get(L, 2);
        const std::string model = Stack<std::string>::Get(L, 3);
        const int size = Stack<int>::Get(L, 4), x = Stack<int>::Get(L, 5), y = Stack<int>::Get(L, 6);
        engine::Transform* parent = Stack<engine::Transform*>::Get(L, 7);
        if (!self) return luaL_error(L, "%s", kError);
        // Slot 8 is read as a vector only when the checks above found one there; otherwise it is
        // absent or holds a number. The extra number is checked for its type but not passed on.
        id = withAngles ? self->CreateUIModel(side, model, size, x, y, parent, Stack<glm::vec3>::Get(L, 8))
                        : self->CreateUIModel(side, model, size, x, y, parent);
    } catch (const std::exception&) {
        return luaL_error(L, "%s", kError);
    }
    lua_pushinteger(L, id);
    return 1;
}

}  // namespace

// CreateUIModel is registered raw because it inspects the argument count and types itself. The
// other methods have one signature each and leave the conversion to the binding.
void BindPreviews(lua_State* L) {
    using S = ShowUIModel;
    // GetInst hands out the address of the single instance, so scripts work on the same object as
    // the C++ code.
    engine::lua::Class<S>(L, "ShowUIModel")
        .Static("GetInst", [] { return &S::GetInst(); })
        .RawMethod("CreateUIModel", CreateUIModel)
        .Method("CreateUIModelRT",
                [](S& s, int side, const std::string& model, bool withLight, int scale, glm::vec3 pos,
                   glm::vec3 euler, engine::Transform* parent, int w, int h, engine::RawImage* image, bool mask,
                   std::function<void(engine::GameObject*)> onComplete) {
                    // The Euler angles are passed on as they came, unlike in SetPosAndRot, which
                    // builds the quaternion here.
                    return s.CreateUIModelRT(side, model, withLight, scale, pos, euler, parent, w, h, image, mask,
                                             std::move(onComplete));
                })
        .Method("ModelPlayAnimation", &S::ModelPlayAnimation)
        .Method("GetModelAnimationLength", &S::GetModelAnimationLength)
        .Method("DollControlPlayAnimation", &S::DollControlPlayAnimation)
        .Method("SetRot", &S::SetRot)
        .Method("SetPosAndRot",
                [](S& s, int id, glm::vec3 pos, glm::vec3 euler, glm::vec3 scale) {
                    // glm builds a quaternion from Euler angles in radians, while the script gives
                    // degrees: (0, 90, 0) becomes about (0, 1.571, 0) first. Without the
                    // conversion, 90 would be taken as 90 radians.
                    s.SetPosAndRot(id, pos, glm::quat(glm::radians(euler)), scale);
                })
        .Method("SetModelActive", &S::SetModelActive)
        .Method("IsSetCustomCtrlModel", &S::IsSetCustomCtrlModel)
        .Method("GetTextureRTObj", &S::GetTextureRTObj)
        .Method("GetModelObj", &S::GetModelObj)
        .Method("SetLightOn", &S::SetLightOn)
        .Method("ModifyLight", &S::ModifyLight)
        .Method("ModifyLightRotation", &S::ModifyLightRotation)
        .Method("ModifyLightTrans", &S::ModifyLightTrans)
        .Method("RemoveModelDoll", &S::RemoveModelDoll)
        .Method("ClearAllModeDoll", &S::ClearAllModeDoll)
        .Field("ModelScaleSize", &S::ModelScaleSize);

    using C = ShowCharacterModel;
    engine::lua::Class<C>(L, "ShowCharacterModel")
        .Static("GetInst", [] { return &C::GetInst(); })
        .Method("ShowPlayerModel", &C::ShowPlayerModel)
        .Method("HidePlayerModel", &C::HidePlayerModel);
}

}  // namespace qv
