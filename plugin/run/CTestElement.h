#pragma once
// What the plug-in's test elements share: the host base that holds identity, parent, information,
// filter, result, limits, configuration and children, the fields the run engine reads
// (RequireModules, Unit), the test-guide session of Perform and the host-facing error tails.
#include "host/ElementBases.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/ResultStatus.h"
#include "plugin/run/ITestGuide.h"

#include <functional>

namespace plugin {

class CTestElement : public virtual host::ITestElement, public virtual IAutoTest, public std::enable_shared_from_this<CTestElement> {
public:
    ~CTestElement() override;

    // ITestElement: the base's, its errors passed on (the element classes ignore some).
    QString PlugInID() override;
    int32_t TestID() override;
    int32_t ID() override;
    void setID(int32_t id) override;
    host::TestElementPtr Parent() override;
    void setParent(const host::TestElementPtr& parent) override;
    std::shared_ptr<host::ITestInfo> Info() override;
    std::shared_ptr<host::IElementFilter> Filter() override;
    std::shared_ptr<host::IResultData> Result() override;
    std::shared_ptr<host::ILimitData> Limits() override;
    std::shared_ptr<host::IConfigData> Configuration() override;
    void Initialize(const QString& plugInID, int32_t testID, int32_t typeID) override;
    // Errors ignored: the base's Terminate, then the base is let go.
    void Terminate() override;

    // IAutoTest
    bool RequireModules() override { return m_requireModules; }
    void setRequireModules(bool required) override { m_requireModules = required; }
    QString Unit() override { return m_unit; }
    void setUnit(const QString& unit) override { m_unit = unit; }

    // The host base; null after Terminate.
    std::shared_ptr<host::HostTestBase> Base() const { return m_base; }

protected:
    CTestElement(std::shared_ptr<host::HostTestBase> base, const QString& className);

    // The base; "Object required" after Terminate.
    host::HostTestBase& base() const;
    host::TestElementPtr self() { return shared_from_this(); }
    // Replaces the base by newBase (terminating the old one) when newBase is given.
    void SetBase(std::shared_ptr<host::HostTestBase> newBase);

    // Errors ignored: what get gives, or the empty value when it fails.
    template <class R>
    static R ignoring(const std::function<R()>& get)
    {
        R value{};
        platform::ignoreErrors([&] { value = get(); });
        return value;
    }

    // Template creation: the base is initialised for this plug-in, given config (owned by this
    // element when configOwner and config is a test-group configuration) and new limits.
    void InitializeParts(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config, bool configOwner);
    // After a copy or a load: limits (and, when configOwner, the configuration) name this element.
    void BindParts(bool configOwner);
    // The own result's part of ResetResult, for either kind of result: Discard drops it; any other
    // mode empties it (makeResult makes it when missing) and MarkNotApplicable also marks it so.
    // Errors ignored.
    template <class Result>
    void ResetOwnResult(EResetMode mode, const std::function<void()>& makeResult)
    {
        platform::ignoreErrors([&] {
            if (mode == EResetMode::Discard) {
                base().setResult(nullptr);
                return;
            }
            if (!base().Result())
                makeResult();
            if (const auto result = std::dynamic_pointer_cast<Result>(base().Result())) {
                result->Reset();
                if (mode == EResetMode::MarkNotApplicable)
                    result->setStatus(EResultStatus::NotApplicable);
            }
        });
    }
    // A "TestElement" through the base, a "ResultItem" into a result that makeResult makes fresh;
    // any other name raises 0x8004A2C8. The error tail passes on the load errors 0x8004A2C0 to
    // 0x8004A2C2 and 0x8004A2C8 and forwards others with source.
    void LoadElement(const host::XmlElementPtr& element, const host::LoadContextPtr& context, const QString& source,
                     const std::function<void()>& makeResult, const std::function<void()>& afterElement);
    // The base's element; 0x8004A2CD passed on, others forwarded with source.
    host::XmlElementPtr SaveElement(const host::XmlElementPtr& parent, int32_t flags, const QString& source);
    // Limits' standards refer to this element again. Errors ignored.
    void UpdateLimitReferences();
    // A parent of this plug-in other than the one with ID 100 holds only tests of its own block of
    // a hundred test IDs; other parents hold anything. Errors ignored.
    void QuerySameBlockParent(const host::TestElementPtr& parent, bool& accepted);

    // Shows the guide for this element again and again while it gives Closed, writing each
    // command to the run state; gives the command read back from the run state.
    ETestGuideAction ShowGuide(const host::TestSetupPtr& testSetup);

    bool m_requireModules = false;
    QString m_unit;

private:
    std::shared_ptr<host::HostTestBase> m_base;
};

// The test guide for one Perform: opened unless one is open, and closed again on every way out
// when this session opened it, so that a failure leaves no guide registered.
class GuideSession {
public:
    GuideSession(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup);
    ~GuideSession();
    GuideSession(const GuideSession&) = delete;
    GuideSession& operator=(const GuideSession&) = delete;

    // The open guide, or null.
    TestGuidePtr Guide() const;

private:
    bool m_opened;
};

}  // namespace plugin
