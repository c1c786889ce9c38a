#pragma once
// How the host re-creates stored test elements: each plug-in registers how it makes an element
// of one of its classes for a test ID; a stored "TestElement" is made that way, then loads itself.
#include "host/HostErrors.h"
#include "host/HostInterfaces.h"
#include "platform/Scoped.h"

#include <functional>

namespace host {

namespace ElementFactory {

// Makes a new element of className for testID; null when the plug-in has no such class or test.
using Creator = std::function<TestElementPtr(const QString& className, int32_t testID)>;

// Installs creator for plugInID (an empty one removes it) and returns the one it replaces.
Creator Register(const QString& plugInID, Creator creator);

// A new element through the creator of plugInID; null when there is none or it makes none.
TestElementPtr Create(const QString& plugInID, const QString& className, int32_t testID);
// Installs how stored elements of plugInID are made before they load (an empty one removes it)
// and returns the one it replaces. A plug-in whose started object makes them from its templates
// installs one; without it stored elements are made by class name (Create).
Creator RegisterStored(const QString& plugInID, Creator creator);
// A new element for a stored "TestElement" (attributes "PlugIn", "ClassName", "TestID"), given
// parent before it loads itself from element. Raises UnexpectedElement for another name,
// NoPlugIn without a creator for its plug-in, LoadFailed for a missing or malformed test ID or
// a class or test that the plug-in does not make; errors of the element's Load pass unchanged.
TestElementPtr Load(const XmlElementPtr& element, const LoadContextPtr& context, const TestElementPtr& parent = nullptr);

}  // namespace ElementFactory
}  // namespace host
