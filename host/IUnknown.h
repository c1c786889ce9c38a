#pragma once
// Shared objects as the system uses them: every interface derives from IUnknown, the last holder
// of a std::shared_ptr releases the object, and a query for another interface is a dynamic cast.
#include <QMetaType>
#include <QVariant>
#include <memory>

namespace host {

class IUnknown {
public:
    virtual ~IUnknown() = default;
};

using ObjectPtr = std::shared_ptr<IUnknown>;

// The object's interface T, or null when it has none ("Nothing").
template <class T, class U>
std::shared_ptr<T> query(const std::shared_ptr<U>& p)
{
    return std::dynamic_pointer_cast<T>(p);
}

}  // namespace host

Q_DECLARE_METATYPE(host::ObjectPtr)

namespace host {

// A Variant holding an object reference.
inline QVariant objectVariant(const ObjectPtr& p)
{
    return QVariant::fromValue(p);
}

template <class T>
inline QVariant objectVariant(const std::shared_ptr<T>& p)
{
    return QVariant::fromValue(ObjectPtr(std::dynamic_pointer_cast<IUnknown>(p)));
}

// The object in a Variant as interface T; null when the Variant holds no object or the object
// does not have T.
template <class T>
std::shared_ptr<T> objectFrom(const QVariant& v)
{
    if (!v.canConvert<ObjectPtr>())
        return nullptr;
    return std::dynamic_pointer_cast<T>(v.value<ObjectPtr>());
}

inline bool holdsObject(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<ObjectPtr>();
}

}  // namespace host
