#pragma once
#include "host/HostXml.h"

namespace plugin::MXmlUtils {

// "True" or "False".
void SetBoolAttribute(const host::XmlElementPtr& element, const QString& name, bool value);
// True exactly for the text "True"; a missing or empty "Override" counts as True.
bool GetBoolAttribute(const host::XmlElementPtr& element, const QString& name);
void SetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t value);
// The leading number of a non-empty text, rounded half to even; def for an empty or missing one.
int32_t GetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t def);

}  // namespace plugin::MXmlUtils
