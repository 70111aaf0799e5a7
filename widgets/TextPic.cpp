/*
 * Turns the text into a display form each time its vertices go dirty, pairs the tags found there
 * with child images by order, and uses those pairs when the mesh is next built. SetVerticesDirty
 * fills displayText_, links_ and quadVertexIndices_ in one pass, so the three describe the same
 * text. OnPopulateMesh then lays out displayText_, moves the images onto their tags and fills the
 * link boxes. A click is tested against those boxes, so its answer is as fresh as the last mesh.
 */
#include "widgets/TextPic.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Utf.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/UIConfigTypeEnum.h"
#include "resources/AssetBundleModule.h"
#include "ui/UIManager.h"
#include "widgets/RichTextMarkup.h"
#include "widgets/RichTextMeasure.h"

namespace qv {
namespace {

// One request is shared by all TextPics. As a function-local static it is built on first use,
// whatever the order in which other statics start.
TextPic::SpriteRequest& Request() {
    static TextPic::SpriteRequest request;
    return request;
}

// When the manager, the table entry or the bundle module is absent, done is dropped without being
// called.
void DefaultSpriteRequest(const std::string& name, TextPic::SpriteCallback done) {
    UIManager* ui = UIManager::GetInst();
    const UIABConfigClass* entry = ui ? ui->GetUIConfig(name) : nullptr;
    if (!entry) return;  // the image keeps the sprite it has
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst())
        bundles->LoadSprite(static_cast<int>(UIConfigTypeEnum::Icon), entry->ID, std::move(done), true);
}

std::string Trimmed(const std::string& s) {
    // For a blank string both searches give npos, and substr(npos) would throw, hence the test
    // before the cut. For "  icon " a is 2 and b is 5, so four characters are kept.
    size_t a = s.find_first_not_of(" \t\r\n\v\f"), b = s.find_last_not_of(" \t\r\n\v\f");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The whole value as a decimal number; a value ending in "%" is none.
std::optional<float> PlainNumber(const std::string& s) {
    float f = 0;
    // from_chars skips no leading blanks and ignores the locale. "24" gives 24; "24px" stops at
    // the p, short of the end, and gives none, as does an empty string.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return f;
}

}  // namespace

void TextPic::SetSpriteRequest(SpriteRequest request) { Request() = std::move(request); }

void TextPic::SetVerticesDirty() {
    Text::SetVerticesDirty();
    UpdateQuadImages();
}

float TextPic::preferredWidth() const {
    // Measures the display text, not text_, so the result belongs to the last SetVerticesDirty.
    return RichTextMeasure::PreferredWidth(*this, engine::Utf16ToUtf8(displayText_));
}

float TextPic::preferredHeight() const {
    return RichTextMeasure::PreferredHeight(*this, engine::Utf16ToUtf8(displayText_));
}

engine::Image* TextPic::CreateQuadImage() {
    auto* go = engine::GameObject::Create("quad");
    go->SetLayer(gameObject()->layer());
    auto* rt = engine::RectTransform::Ensure(go);
    if (auto* parent = rectTransform()) {
        rt->SetParent(parent, false);
        rt->SetLocalPosition(glm::vec3(0));
        rt->SetLocalRotation(glm::quat(1, 0, 0, 0));
        rt->SetLocalScale(glm::vec3(1));
    }
    return go->AddComponent<engine::Image>();
}

void TextPic::UpdateQuadImages() {
    // Creating and sizing images can mark this text dirty again; one pass is enough.
    if (updating_) return;
    updating_ = true;
    // The conversion to UTF-16 comes first because match positions count UTF-16 units, and the
    // vertex indices below are built from them.
    displayText_ = RichTextMarkup::BuildDisplayText(engine::Utf8ToUtf16(text_), links_);
    quadVertexIndices_.clear();
    if (gameObject()) {
        for (const QuadMatch& m : RichTextMarkup::FindQuads(displayText_)) {
            // Each unit takes four vertices, and this is the last one of the tag's first unit: a
            // tag starting at 5 owns vertices 20 to 23 there and stores 23.
            quadVertexIndices_.push_back(static_cast<int32_t>(4 * m.start + 3));
            // Destroyed images leave the list before the pairing, since tag k uses entry k and a
            // dead entry would be dereferenced below.
            std::erase_if(quadImages_, [](const engine::Ref<engine::Image>& r) { return !r; });
            // An empty list first adopts the images already among the children, so they are reused
            // before new ones are made.
            if (quadImages_.empty())
                for (engine::Image* img : GetComponentsInChildren<engine::Image>()) quadImages_.emplace_back(img);
            if (quadImages_.size() < quadVertexIndices_.size()) quadImages_.emplace_back(CreateQuadImage());

            engine::Image* img = quadImages_[quadVertexIndices_.size() - 1].get();
            const std::string name = engine::Utf16ToUtf8(displayText_.substr(m.name.start, m.name.length));
            // A sprite that already has the tag's name is not requested again, so repeated dirty
            // notices cause no reload.
            if (!img->sprite() || img->sprite()->name() != name) {
                engine::Ref<engine::Image> target(img);
                auto done = [target](std::shared_ptr<engine::Sprite> sprite) {
                    // The image may be gone by the time a late load arrives.
                    if (target) target->SetSprite(std::move(sprite));
                };
                if (Request())
                    Request()(Trimmed(name), done);
                else
                    DefaultSpriteRequest(Trimmed(name), done);
            }
            std::optional<float> side =
                PlainNumber(engine::Utf16ToUtf8(displayText_.substr(m.size.start, m.size.length)));
            // The image is square: a size of "24" gives 24 by 24, while "50%" is no plain number
            // and falls back to the font size.
            float s = side ? *side : static_cast<float>(fontSize());
            if (auto* rt = img->rectTransform()) rt->SetSizeDelta({s, s});
            img->SetEnabled(true);
        }
        for (size_t k = quadVertexIndices_.size(); k < quadImages_.size(); ++k)
            if (quadImages_[k]) quadImages_[k]->SetEnabled(false);
    }
    updating_ = false;
}

void TextPic::OnPopulateMesh(engine::VertexHelper& vh) {
    // The engine lays out the display text; the text as set comes back right after.
    std::string kept = std::move(text_);
    text_ = engine::Utf16ToUtf8(displayText_);
    Text::OnPopulateMesh(vh);
    text_ = std::move(kept);

    const int count = vh.currentVertCount();
    for (size_t k = 0; k < quadVertexIndices_.size() && k < quadImages_.size(); ++k) {
        const int e = quadVertexIndices_[k];
        engine::Image* img = quadImages_[k].get();
        // Skips a dead image and a tag whose vertices lie outside the mesh, for instance when the
        // layout produced fewer characters.
        if (!img || e >= count || e < 3) continue;
        engine::UIVertex bottomLeft, topLeft;
        vh.PopulateUIVertex(bottomLeft, e);
        vh.PopulateUIVertex(topLeft, e - 3);
        if (auto* rt = img->rectTransform()) {
            float w = rt->rect().width;
            // The centre sits half a width plus an eighth right of the box's left edge: with x 100
            // and width 24 that is 100 + 12 + 3 = 115.
            rt->SetAnchoredPosition({bottomLeft.position.x + w * 0.5f + w * 0.125f, bottomLeft.position.y + 10});
        }
        // The tag's own box draws nothing: its quad shrinks to its top-left corner.
        engine::UIVertex collapsed = bottomLeft;
        collapsed.position = topLeft.position;
        // Vertex e - 3 is already at that corner, so moving the other three there leaves a quad
        // without area.
        for (int v : {e, e - 1, e - 2}) vh.SetUIVertex(collapsed, v);
    }
    // The indices serve one mesh build; the next SetVerticesDirty fills them again.
    quadVertexIndices_.clear();
    RichTextMarkup::FillLinkBoxes(links_, vh.vertices());
}

void TextPic::OnPointerClick(engine::PointerEventData& e) {
    engine::RectTransform* rt = rectTransform();
    glm::vec2 local(0);
    glm::vec3 world(0);
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, e.pressEventCamera(), local))
        return;
    engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, e.position, e.pressEventCamera(), world);
    engine::Rect box;
    // The boxes come from mesh vertices, which are in the text's local space, so the pointer is
    // converted to that space before the test.
    const LinkRecord* link = RichTextMarkup::HitTest(links_, local, &box);
    if (!link) return;
    const std::string name = link->name;  // a listener may change the text and its links
    onHrefClick.Invoke(name);
    if (luaFunction) luaFunction(name, box.center(), world, rt ? rt->rect().center() : glm::vec2(0));
}

}  // namespace qv
