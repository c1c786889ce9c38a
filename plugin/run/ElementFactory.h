#pragma once
// Makes the plug-in's test elements by class name, as templates and stored elements name them:
// the plug-in object makes its templates this way, and the host makes stored elements this way
// while no started plug-in object makes them from its templates.
#include "host/HostInterfaces.h"

namespace plugin::ElementFactory {

// A new element of className ("olvexZUR880.CTestGroup", "olvexZUR880.CTestSingle",
// "olvexZUR880.CTestMulti"), initialised with testID as test and type ID, with a new
// test-group configuration when TestIDs::HasConfiguration(testID); null for an unknown
// class or a negative test ID.
host::TestElementPtr CreateElement(const QString& className, int32_t testID);
// Makes CreateElement the host's way to re-create stored elements of this plug-in.
void Install();

}  // namespace plugin::ElementFactory
