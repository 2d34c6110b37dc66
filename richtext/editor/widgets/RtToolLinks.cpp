/*
 * Stores which rich-text component a tool bar, ruler or gutter serves, in a QPointer that becomes
 * null when the component is destroyed.
 */
#include "richtext/editor/widgets/RtToolLinks.h"

#include "richtext/editor/widgets/RtCustomRichText.h"

void TRtCustomToolCtrl::Attach(TRtCustomRichText* component) {
    attached_ = component;
    // Called after attached_ is set, so an override that asks Attached already gets the new
    // component.
    ComponentAttached(component);
}

void TRtBasicRulerType::Attach(TRtCustomRichText* component) {
    attached_ = component;
    ComponentAttached(component);
}

TRtCustomRichText* TRtCustomToolCtrl::Attached() const { return attached_; }
TRtCustomRichText* TRtBasicRulerType::Attached() const { return attached_; }

void TRtCustomGutter::SetComponent(TRtCustomRichText* component) { component_ = component; }
TRtCustomRichText* TRtCustomGutter::Component() const { return component_; }
