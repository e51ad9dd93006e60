/*
 * Builds the tables through which a TLustrel and its gradients are set by property name. An entry
 * pairs a name with a setter or, for an object, with that object's own table and an accessor, so a
 * reader can step from the button into its font, icon or gradients. TLustrel::ComponentClass hands
 * out the button's table together with the function that creates one.
 */
#include <lustrel/Lustrel.h>
#include <lustrel/components/TypInfo.h>

#include <limits>

namespace lustrel {

using namespace published;

namespace {

// A gradient publishes one property, its text form, so a single string sets all of it. The five
// gradient entries of the button share this table.
const TClassInfo& CoolGradientClassInfo()
{
    static const TClassInfo info{
        "TCoolGradient", nullptr, {String<TCoolGradient>("StoredString", &TCoolGradient::SetStoredString)}, {}};
    return info;
}

} // namespace

const TClassInfo& TLustrel::PublishedProperties()
{
    using L = TLustrel;
    // Built on the first call and handed out by reference afterwards. Values go through the
    // ordinary property writers, so those such as SetCaption check Reading() before they paint.
    // Event entries carry a name only. InnerIncrement's limits span all of int32_t, so its
    // narrowing cast loses nothing within them.
    static const TClassInfo info{
        "TLustrel",
        &CustomControlClassInfo(),
        {
            Boolean<L>("Enabled", &L::SetEnabled),
            String<L>("Caption", &L::SetCaption),
            Object<L>("Font", FontClassInfo(), &L::Font),
            Event("OnClick"),
            Enumeration<L, EHoverStyle>("HoverStyle", {{"hsBlend", hsBlend}, {"hsStretch", hsStretch}},
                                        &L::SetHoverStyle),
            Event("OnMouseEnter"),
            Event("OnMouseLeave"),
            Event("OnMouseDown"),
            Event("OnMouseUp"),
            Event("OnKeyDown"),
            Event("OnKeyUp"),
            Event("OnStopShadow"),
            Boolean<L>("Visible", &L::SetVisible),
            Enumeration<L, EEffectStyle>(
                "EffectStyle",
                {{"esPerspective", esPerspective}, {"esRevers", esRevers}, {"esZoom", esZoom}, {"esSine", esSine}},
                &L::SetEffectStyle),
            Object<L>("Icon", PictureClassInfo(), &L::Icon),
            Object<L>("NormalGradient", CoolGradientClassInfo(), &L::NormalGradient),
            Object<L>("HoverGradient", CoolGradientClassInfo(), &L::HoverGradient),
            Object<L>("DownGradient", CoolGradientClassInfo(), &L::DownGradient),
            Object<L>("DisabledGradient", CoolGradientClassInfo(), &L::DisabledGradient),
            Object<L>("FocusedGradient", CoolGradientClassInfo(), &L::FocusedGradient),
            Color<L>("NormalRect", &L::SetNormalRect),
            Color<L>("HoverRect", &L::SetHoverRect),
            Color<L>("DownRect", &L::SetDownRect),
            Color<L>("DisabledRect", &L::SetDisabledRect),
            Color<L>("FocusedRect", &L::SetFocusedRect),
            Boolean<L>("ShowRect", &L::SetShowRect),
            Boolean<L>("Round", &L::SetRound),
            Integer<L>("InnerIncrement", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                       [](L& c, int64_t v) { c.SetInnerIncrement(static_cast<int32_t>(v)); }),
            Boolean<L>("ShowInner", &L::SetShowInner),
        },
        {},
    };
    return info;
}

} // namespace lustrel
