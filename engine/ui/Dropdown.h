// Dropdown: a selectable that holds a list of options (text and image) and the index of the
// chosen one. Setting `value` clamps it to the options, shows the chosen option in the caption
// text and image, and reports a change through onValueChanged(int). The pop-up list itself is
// not built: the control keeps the state scripts and widgets read and write. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Image;
class Sprite;
class Text;

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };
    using DropdownEvent = UIEvent<int>;

    std::string TypeName() const override { return "Dropdown"; }

    DropdownEvent onValueChanged;
    // Where the chosen option is shown; either may be unset.
    Ref<Text> captionText;
    Ref<Image> captionImage;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<OptionData>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options (0 without any); a change is reported, the same value is not.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Shows the chosen option (or nothing without options) in the caption.
    void RefreshShownValue();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Start() override;

private:
    void Set(int v, bool notify);

    std::vector<OptionData> options_;
    int value_ = 0;
};

}  // namespace engine
