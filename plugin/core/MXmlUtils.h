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
