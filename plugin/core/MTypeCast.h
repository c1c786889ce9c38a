#pragma once
// The same object, one more reference, seen through the interface that the caller asks for
// (null when it has none): a container as an element, an element as one of this plug-in's tests.
#include "host/HostInterfaces.h"

namespace plugin::MTypeCast {

template <class To = host::IUnknown>
std::shared_ptr<To> AsObject(const std::shared_ptr<host::ITestContainer>& container)
{
    return std::dynamic_pointer_cast<To>(container);
}

template <class To = host::IUnknown>
std::shared_ptr<To> AsDispatch(const std::shared_ptr<host::ITestElement>& element)
{
    return std::dynamic_pointer_cast<To>(element);
}

}  // namespace plugin::MTypeCast
