/*
 * Binds each widget component class to a text name in the engine's component registry. The work is
 * one flat run of calls with no branches and no state kept here, and in each call the name is
 * spelled exactly like the class. The includes are what make the classes known to these calls, so
 * a new widget needs its header above as well as a call below.
 */
#include "widgets/WidgetsSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "widgets/CaretPosRecorder.h"
#include "widgets/CountDownTimer.h"
#include "widgets/EmojiText.h"
#include "widgets/PageScrollTool.h"
#include "widgets/PrefabHelper.h"
#include "widgets/ReScrollRect.h"
#include "widgets/ScreenAspectFitters.h"
#include "widgets/ScrollViewLayout.h"
#include "widgets/SmoothTranslateSortObj.h"
#include "widgets/TabNavigator.h"
#include "widgets/TextAlphaAdapter.h"
#include "widgets/TextPic.h"
#include "widgets/UICharLimit.h"
#include "widgets/UIDiffSizeWarpContent.h"
#include "widgets/UIImageText.h"
#include "widgets/ShrinkText.h"
#include "widgets/ResetWidth.h"
#include "widgets/PreferredAutoSize.h"
#include "widgets/UIAutoScrollText.h"
#include "widgets/UI_WorldText_Update.h"
#include "widgets/ReInputField.h"
#include "widgets/UIGroupWarpContent.h"
#include "widgets/EnhancedScrollView2D.h"
#include "widgets/EnhancedScrollView.h"
#include "widgets/UIRingWrapContent.h"
#include "widgets/UIScreenAdapter.h"
#include "widgets/UITimer.h"
#include "widgets/UIWarpContent.h"
#include "widgets/UI_ScrollerCtrl.h"
#include "widgets/DropDownHelper.h"
#include "widgets/HandCards.h"
#include "widgets/PointerHandlers.h"
#include "widgets/UIDisplayOneByOne.h"
#include "widgets/UIReplaceDisplayItem.h"
#include "widgets/ItemContainers.h"
#include "widgets/UIImageMirror.h"
#include "widgets/UIIsleCtrl.h"
#include "widgets/DisableGo.h"

namespace qv {

// The compiler checks the class in the angle brackets but not the string beside it, so a
// misspelled name still builds. The strings are also separate from the class names: renaming a
// class in code leaves its string as it was, and templates or scene files that use a name depend
// on that string staying the same.
void RegisterWidgetComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CaretPosRecorder>("CaretPosRecorder");
    ComponentRegistry::Register<CountDownTimer>("CountDownTimer");
    ComponentRegistry::Register<EmojiText>("EmojiText");
    ComponentRegistry::Register<TextAlphaAdapter>("TextAlphaAdapter");
    ComponentRegistry::Register<TextPic>("TextPic");
    ComponentRegistry::Register<UICharLimit>("UICharLimit");
    ComponentRegistry::Register<UITimer>("UITimer");
    ComponentRegistry::Register<UIWarpContent>("UIWarpContent");
    // Declared in UIWarpContent.h together with the list it drives, so one include serves two
    // registrations. Both classes also return their registered string from TypeName(), and the two
    // spellings have to be changed together.
    ComponentRegistry::Register<UILevelScrollView>("UILevelScrollView");
    ComponentRegistry::Register<UIDiffSizeWarpContent>("UIDiffSizeWarpContent");
    ComponentRegistry::Register<DiffSizeContentItem>("DiffSizeContentItem");
    ComponentRegistry::Register<ReScrollRect>("ReScrollRect");
    ComponentRegistry::Register<UI_ScrollerCtrl>("UI_ScrollerCtrl");
    ComponentRegistry::Register<PrefabHelper>("PrefabHelper");
    ComponentRegistry::Register<SmoothTranslateSortObj>("SmoothTranslateSortObj");
    ComponentRegistry::Register<PageScrollTool>("PageScrollTool");
    ComponentRegistry::Register<ScrollViewLayout>("ScrollViewLayout");
    ComponentRegistry::Register<BottomScrollViewLayout>("BottomScrollViewLayout");
    ComponentRegistry::Register<AutoLayoutGridView>("AutoLayoutGridView");
    // Spelled "Wrap", while UIWarpContent, UIDiffSizeWarpContent and UIGroupWarpContent have
    // "Warp". The difference is in the class names themselves, so evening out the strings alone
    // would change the name this type is registered under.
    ComponentRegistry::Register<UIRingWrapContent>("UIRingWrapContent");
    ComponentRegistry::Register<UIScreenAdapter>("UIScreenAdapter");
    ComponentRegistry::Register<UpdateMatchWidthOrHeight>("UpdateMatchWidthOrHeight");
    ComponentRegistry::Register<RectFixedScale>("RectFixedScale");
    ComponentRegistry::Register<AdjustRotateUIObj>("AdjustRotateUIObj");
    ComponentRegistry::Register<TabNavigator>("TabNavigator");
    ComponentRegistry::Register<TabItem>("TabItem");
    ComponentRegistry::Register<UIImageText>("UIImageText");
    ComponentRegistry::Register<ShrinkText>("ShrinkText");
    ComponentRegistry::Register<ResetWidth>("ResetWidth");
    ComponentRegistry::Register<PreferredAutoSize>("PreferredAutoSize");
    ComponentRegistry::Register<UIAutoScrollText>("UIAutoScrollText");
    ComponentRegistry::Register<UI_WorldText_Update>("UI_WorldText_Update");
    ComponentRegistry::Register<ReInputField>("ReInputField");
    ComponentRegistry::Register<UIGroupWarpContent>("UIGroupWarpContent");
    ComponentRegistry::Register<EnhancedScrollView2D>("EnhancedScrollView2D");
    ComponentRegistry::Register<EnhancedScrollView>("EnhancedScrollView");
    ComponentRegistry::Register<ScrollViewItem>("ScrollViewItem");
    ComponentRegistry::Register<DropDownHelper>("DropDownHelper");
    // The three hand card types have no include bearing their own names. The same goes for several
    // others here, such as RectFixedScale, TabItem and NoDrawBlock, so a header whose name matches
    // one call, or none, may still be needed by others.
    ComponentRegistry::Register<DragHandCard>("DragHandCard");
    ComponentRegistry::Register<DropHandCard>("DropHandCard");
    ComponentRegistry::Register<ClickHandCard>("ClickHandCard");
    ComponentRegistry::Register<MyDragObject>("MyDragObject");
    ComponentRegistry::Register<PointerTrigger>("PointerTrigger");
    ComponentRegistry::Register<EventPass>("EventPass");
    ComponentRegistry::Register<NoDrawBlock>("NoDrawBlock");
    ComponentRegistry::Register<UIDisplayOneByOne>("UIDisplayOneByOne");
    ComponentRegistry::Register<UIReplaceDisplayItem>("UIReplaceDisplayItem");
    ComponentRegistry::Register<UI_Item_Container>("UI_Item_Container");
    ComponentRegistry::Register<BackPackItemSaleSelect>("BackPackItemSaleSelect");
    ComponentRegistry::Register<UIImageMirror>("UIImageMirror");
    ComponentRegistry::Register<UIIsleCtrl>("UIIsleCtrl");
    ComponentRegistry::Register<DisableGo>("DisableGo");
    // No include is named after this type either; its declaration arrives through one of the
    // headers above. Before dropping an include, check the types it declares and not just its file
    // name.
    ComponentRegistry::Register<UIExport>("UIExport");
}

}  // namespace qv
