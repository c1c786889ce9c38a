/*
 * Declares the abstract contracts through which a host and its plug-ins work together. A plug-in
 * gives out its setup, its container of tests and newly created test elements; a test element
 * leads on to its configuration, limits and results, and a result leads on to its measurements.
 * Objects pass between the two sides as shared_ptr, so a reference that is held keeps its object
 * alive. Test elements, configurations, limits, results and measurements are restored from an XML
 * element together with a load context. Since declaration order mirrors the slot order, a method
 * that is moved or inserted would break that match.
 */
#pragma once
// The host's interfaces as the system calls and implements them, in their slot order.
// Interfaces whose members are filled in by the parts that use them are declared here and
// defined in their own headers.
#include "host/IUnknown.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

// Only the names are needed for these signatures, even for a QPixmap returned by value. Code that
// implements or calls such a method has to include the full Qt header itself.
class QPixmap;
class QWidget;

namespace host {

// Declared ahead because the pointer aliases and the interfaces below refer to one another. A
// shared_ptr to an incomplete type may be named and passed on, but calling a member needs the
// header that defines the type.
class IXmlElement;
class IXmlDocument;
class ITestElement;
class ITestContainer;
class IConfigData;
class ILimitData;
class IResultData;
class IMeasurement;
class IDialog;
class ICustomControl;
class ISetup;
class IPlugIn;
// Defined by the parts that use them.
class ITestSetup;
class ILoadContext;
class IReport;
class ITestInfo;
class IElementFilter;
class IStandardSet;
class IStandard;
class ICallBack;

using XmlElementPtr = std::shared_ptr<IXmlElement>;
using XmlDocumentPtr = std::shared_ptr<IXmlDocument>;
using TestElementPtr = std::shared_ptr<ITestElement>;
using TestSetupPtr = std::shared_ptr<ITestSetup>;
using LoadContextPtr = std::shared_ptr<ILoadContext>;
using ReportPtr = std::shared_ptr<IReport>;
using DialogPtr = std::shared_ptr<IDialog>;
using CallBackPtr = std::shared_ptr<ICallBack>;

// The virtual base gives a class that implements several of these interfaces a single IUnknown
// part. The price is that static_cast cannot go from IUnknown down to an interface; that takes a
// dynamic cast.
class IPlugIn : public virtual IUnknown {
public:
    virtual QString ID() = 0;
    // A null pixmap stands for Nothing.
    virtual QPixmap Icon(int32_t id, int32_t size) = 0;
    virtual QString Name() = 0;
    virtual int32_t Flags() = 0;
    virtual std::shared_ptr<ISetup> Setup() = 0;
    virtual ObjectPtr ControlPanel() = 0;
    virtual std::shared_ptr<ITestContainer> Tests() = 0;
    virtual QString Version() = 0;
    virtual ObjectPtr PlugInMenu() = 0;
    virtual void Initialize(const ObjectPtr& hostObject) = 0;
    virtual TestElementPtr CreateTest(int32_t id) = 0;
    virtual std::shared_ptr<IConfigData> CreateDUTData() = 0;
};

class ISetup : public virtual IUnknown {
public:
    virtual bool HasDialog() = 0;
    virtual ObjectPtr Settings() = 0;
    virtual void setSettings(const ObjectPtr& settings) = 0;
    virtual DialogPtr CreateDialog() = 0;
    // Root and subkey are the same pair that HostRegistryKey::Open takes, so an implementer can
    // pass them straight on.
    virtual void RegLoad(uint32_t rootKey, const QString& subKey) = 0;
    virtual void RegSave(uint32_t rootKey, const QString& subKey) = 0;
};

class ITestElement : public virtual IUnknown {
public:
    virtual QString PlugInID() = 0;
    virtual int32_t TestID() = 0;
    virtual int32_t ID() = 0;
    virtual void setID(int32_t id) = 0;
    virtual TestElementPtr Parent() = 0;
    // An implementer that holds its parent by shared_ptr while the parent holds the child the same
    // way forms a cycle, and neither would be freed until one link is cleared.
    virtual void setParent(const TestElementPtr& parent) = 0;
    virtual std::shared_ptr<ITestInfo> Info() = 0;
    virtual std::shared_ptr<IElementFilter> Filter() = 0;
    virtual std::shared_ptr<IResultData> Result() = 0;
    virtual std::shared_ptr<ILimitData> Limits() = 0;
    virtual std::shared_ptr<IConfigData> Configuration() = 0;
    virtual void Initialize(const QString& plugInID, int32_t testID, int32_t typeID) = 0;
    virtual TestElementPtr Clone() = 0;
    virtual void Perform(const TestSetupPtr& testSetup) = 0;
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    // Unlike the Save of configurations, limits, results and measurements, which take the
    // document, this one takes the parent element and flags.
    virtual XmlElementPtr Save(const XmlElementPtr& parent, int32_t flags) = 0;
    virtual void PrintReport(const ReportPtr& report, const TestSetupPtr& testSetup) = 0;
    // The answer comes back through accepted and not as a return value. Set the variable before
    // the call, so that it holds a defined answer even if an implementer leaves it untouched.
    virtual void QuerySetParent(const TestElementPtr& parent, bool& accepted) = 0;
    virtual void Terminate() = 0;
    virtual void UpdateReferences() = 0;
    virtual QVariant GetMeasurementList() = 0;
};

class ITestContainer : public virtual IUnknown {
public:
    virtual int32_t Count() = 0;
    // index: a position from 1, or a key.
    virtual TestElementPtr Item(const QVariant& index) = 0;
    virtual void Add(const TestElementPtr& element, const TestElementPtr& reference, int32_t where) = 0;
    virtual TestElementPtr FindElement(const QVariant& key) = 0;
    virtual void Remove(const TestElementPtr& element) = 0;
    // The vector is returned by value, so a caller can add to or remove from the container while
    // looping over it. Its shared pointers keep the listed elements alive for the length of the
    // loop.
    virtual std::vector<TestElementPtr> NewEnum() = 0;
};

class IConfigData : public virtual IUnknown {
public:
    virtual bool HasDialog() = 0;
    // The return type stays the interface pointer in implementing classes too: shared_ptr return
    // types are not covariant, so an override returning a pointer to the derived class would not
    // compile.
    virtual std::shared_ptr<IConfigData> Clone() = 0;
    virtual DialogPtr CreateDialog() = 0;
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    virtual XmlElementPtr Save(const XmlDocumentPtr& document) = 0;
    virtual void PrintReport(const ReportPtr& report) = 0;
};

class ILimitData : public virtual IUnknown {
public:
    virtual QString Description() = 0;
    virtual void setDescription(const QString& text) = 0;
    virtual bool HasDialog() = 0;
    virtual std::shared_ptr<IStandardSet> Standards() = 0;
    virtual TestElementPtr Owner() = 0;
    virtual std::shared_ptr<ILimitData> Clone() = 0;
    virtual DialogPtr CreateDialog() = 0;
    virtual std::shared_ptr<IStandard> CreateStandard(const QString& identifier, const QString& name) = 0;
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    virtual XmlElementPtr Save(const XmlDocumentPtr& document) = 0;
    // Limits and results receive the test setup along with the report, while
    // IConfigData::PrintReport gets the report alone.
    virtual void PrintReport(const ReportPtr& report, const TestSetupPtr& testSetup) = 0;
    virtual void UpdateLimits(const QVariant& argument) = 0;
    // Both the candidates and the answer are standard sets, so the result of one call can serve as
    // the candidates of another.
    virtual std::shared_ptr<IStandardSet> FindFailedStandards(const std::shared_ptr<IMeasurement>& measurement,
                                                              const std::shared_ptr<IStandardSet>& candidates) = 0;
};

class IResultData : public virtual IUnknown {
public:
    virtual QString Comment() = 0;
    virtual void setComment(const QString& text) = 0;
    virtual bool HasDialog() = 0;
    virtual int32_t Status() = 0;
    // index: a position from 1, or a key.
    virtual std::shared_ptr<IMeasurement> Measurement(const QVariant& index) = 0;
    // Positions start at 1, so a loop over the measurements runs from 1 up to and including this
    // count.
    virtual int32_t MeasurementCount() = 0;
    virtual int32_t ServiceRecord() = 0;
    virtual int32_t MTIID() = 0;
    virtual DialogPtr CreateDialog() = 0;
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    virtual XmlElementPtr Save(const XmlDocumentPtr& document) = 0;
    virtual void PrintReport(const ReportPtr& report, const TestSetupPtr& testSetup) = 0;
};

// A read-only view: there are no setters, so through this interface the content changes only by
// Load.
class IMeasurement : public virtual IUnknown {
public:
    virtual QString Description() = 0;
    virtual QString Key() = 0;
    virtual QString LimitKey() = 0;
    virtual int32_t Status() = 0;
    virtual QString Unit() = 0;
    virtual QVariant Value() = 0;
    virtual QVariant PresetValue() = 0;
    virtual int32_t ValueType() = 0;
    virtual QString ValueFormat() = 0;
    virtual QString Flags() = 0;
    virtual QString ToolTipText() = 0;
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    virtual XmlElementPtr Save(const XmlDocumentPtr& document) = 0;
};

class IDialog : public virtual IUnknown {
public:
    virtual CallBackPtr CallBack() = 0;
    virtual void setCallBack(const CallBackPtr& callBack) = 0;
    virtual bool IsDocked() = 0;
    virtual bool Locked() = 0;
    virtual void setLocked(bool locked) = 0;
    virtual void Initialize(const QVariant& data) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // The container is a raw pointer, which does not keep the widget alive the way the shared
    // pointers of this interface keep their objects.
    virtual void Dock(QWidget* container) = 0;
    virtual void UnDock() = 0;
    virtual void Unload() = 0;
    virtual void Move(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual void Refresh() = 0;
    virtual void SetFocus() = 0;
};

class ICustomControl : public virtual IUnknown {
public:
    virtual CallBackPtr CallBack() = 0;
    virtual void setCallBack(const CallBackPtr& callBack) = 0;
    // Also a raw pointer: holding it does not extend the life of the widget.
    virtual QWidget* hWnd() = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool Locked() = 0;
    virtual void setLocked(bool locked) = 0;
    virtual void Initialize(const QVariant& data) = 0;
    virtual void Refresh() = 0;
    virtual void SetFocus() = 0;
};

}  // namespace host
