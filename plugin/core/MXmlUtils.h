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
// The same for a number that must be one: a text without a digit, or one that reads as no finite
// number ("nan", "-inf", "1e999"), raises a type mismatch from source naming the attribute and
// the element rather than standing as 0.
int32_t GetFiniteNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t def, const QString& source);

// An element that a save made: null raises the host error number with source and kind, so that a
// save never goes on with a part missing.
host::XmlElementPtr Required(const host::XmlElementPtr& element, int32_t number, const QString& source, int32_t kind);
// A new element of document, Required. A missing document raises "Object required".
host::XmlElementPtr CreateElement(const host::XmlDocumentPtr& document, const QString& name, int32_t number, const QString& source,
                                  int32_t kind);
// A new text child of parent, Required.
host::XmlElementPtr AddTextElement(const host::XmlElementPtr& parent, const QString& name, const QString& text, int32_t number,
                                   const QString& source, int32_t kind);

}  // namespace plugin::MXmlUtils
