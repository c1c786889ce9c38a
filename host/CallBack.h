#pragma once
// The host's callback for editors: an editor reports what happened ("Change") as an event with
// an argument list; the host listens to ReceivedEvent.
#include "host/HostInterfaces.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace host {

class ICallBack : public virtual IUnknown {
public:
    virtual void RaiseEvent(const QString& name, const QVariantList& args) = 0;
};

class HostCallBack final : public QObject, public ICallBack {
    Q_OBJECT
public:
    void RaiseEvent(const QString& name, const QVariantList& args) override { emit ReceivedEvent(name, args); }

signals:
    void ReceivedEvent(const QString& name, const QVariantList& args);
};

}  // namespace host
