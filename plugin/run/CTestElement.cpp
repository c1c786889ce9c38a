/*
 * Wraps a host base object and forwards the element's identity, data and storage calls to it.
 * Nearly all access goes through base(), which raises an error once Terminate has let the base go.
 * Creation, copying and loading end by tying configuration and limits to this element through
 * self(), so the element must already be owned by a shared pointer, which is not yet so in a
 * constructor. The guide helpers exchange commands through the run setup, and GuideSession decides
 * who closes the shared guide.
 */
#include "plugin/run/CTestElement.h"

#include "host/ElementFactory.h"
#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/Standards.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/MGlobalTestGuide.h"

namespace plugin {

namespace {
}  // namespace

// The base is used at once without a check, so it must not be null.
CTestElement::CTestElement(std::shared_ptr<host::HostTestBase> base, const QString& className) : m_base(std::move(base))
{
    m_base->setClassName(className);
}

CTestElement::~CTestElement()
{
    // A destructor must not let an error escape, since that would end the program. After an
    // explicit Terminate the base is null and this step is skipped.
    if (m_base)
        platform::ignoreErrors([&] { m_base->Terminate(); });
}

host::HostTestBase& CTestElement::base() const
{
    if (!m_base)
        MErrorTail::RaiseMissingObject(QStringLiteral("CTestElement"), QStringLiteral("the element's base"));
    return *m_base;
}

void CTestElement::SetBase(std::shared_ptr<host::HostTestBase> newBase)
{
    // A null newBase keeps the current base, so a failed clone does not leave the element without
    // one.
    if (!newBase)
        return;
    if (m_base) {
        platform::ignoreErrors([&] { m_base->Terminate(); });
        // The class name given at construction is carried over, so the element keeps it whatever
        // name newBase came with.
        newBase->setClassName(m_base->ClassName());
    }
    m_base = std::move(newBase);
}

QString CTestElement::PlugInID()
{
    return base().PlugInID();
}

int32_t CTestElement::TestID()
{
    return base().TestID();
}

int32_t CTestElement::ID()
{
    return base().ID();
}

void CTestElement::setID(int32_t id)
{
    base().setID(id);
}

host::TestElementPtr CTestElement::Parent()
{
    return base().Parent();
}

void CTestElement::setParent(const host::TestElementPtr& parent)
{
    base().setParent(parent);
}

std::shared_ptr<host::ITestInfo> CTestElement::Info()
{
    return base().Info();
}

std::shared_ptr<host::IElementFilter> CTestElement::Filter()
{
    return base().Filter();
}

std::shared_ptr<host::IResultData> CTestElement::Result()
{
    return base().Result();
}

std::shared_ptr<host::ILimitData> CTestElement::Limits()
{
    return base().Limits();
}

std::shared_ptr<host::IConfigData> CTestElement::Configuration()
{
    return base().Configuration();
}

void CTestElement::Initialize(const QString& plugInID, int32_t testID, int32_t typeID)
{
    base().Initialize(plugInID, testID, typeID);
}

void CTestElement::Terminate()
{
    if (m_base)
        platform::ignoreErrors([&] { m_base->Terminate(); });
    // The base is dropped even when its Terminate failed. A second call then does nothing, while
    // the forwarding methods raise the missing-object error.
    m_base.reset();
}

void CTestElement::InitializeParts(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config, bool configOwner)
{
    // The three parts are guarded one by one, so a failure in one still lets the others be set up.
    // The caller is not told of it.
    platform::ignoreErrors([&] { base().Initialize(kZUR880, testID, typeID); });
    platform::ignoreErrors([&] {
        base().setConfiguration(config);
        // Without configOwner the configuration is stored but its owner stays as it was, which
        // lets an element use a configuration that belongs to another.
        if (const auto c = std::dynamic_pointer_cast<CConfigTestGroup>(config); c && configOwner)
            c->setOwner(self());
    });
    platform::ignoreErrors([&] {
        auto limits = std::make_shared<CLimitData>();
        limits->Init(self(), true);
        base().setLimits(limits);
    });
}

void CTestElement::BindParts(bool configOwner)
{
    // Configuration and limits are bound under separate guards; a part that is missing or of
    // another type is passed over.
    platform::ignoreErrors([&] {
        if (const auto c = std::dynamic_pointer_cast<CConfigTestGroup>(base().Configuration()); c && configOwner)
            c->setOwner(self());
    });
    platform::ignoreErrors([&] {
        if (const auto limits = std::dynamic_pointer_cast<CLimitData>(base().Limits()))
            limits->Init(self(), true);
    });
}

void CTestElement::LoadElement(const host::XmlElementPtr& element, const host::LoadContextPtr& context, const QString& source,
                               const std::function<void()>& makeResult, const std::function<void()>& afterElement)
{
    namespace E = host::ElementErrors;
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(source, QStringLiteral("the element to load"));
        const QString name = element->Name();
        if (name == QLatin1String("TestElement")) {
            // The base must know this element before it reads the content. afterElement runs once
            // loading has succeeded and is not called for a ResultItem.
            base().Bind(self());
            base().Load(element, context);
            afterElement();
        } else if (name == QLatin1String("ResultItem")) {
            // The result has to exist before the base loads, because the item's content is read
            // into it.
            makeResult();
            base().Load(element, context);
        } else {
            host::HostErrors::Raise(kZUR880, E::UnexpectedElement, source, 4);
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {E::LoadFailed, E::InvalidChild, E::NoPlugIn, E::UnexpectedElement}, source);
    }
}

host::XmlElementPtr CTestElement::SaveElement(const host::XmlElementPtr& parent, int32_t flags, const QString& source)
{
    try {
        return base().Save(parent, flags);
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::ElementErrors::SaveFailed}, source);
    }
}

void CTestElement::UpdateLimitReferences()
{
    platform::ignoreErrors([&] {
        if (const auto limits = base().Limits())
            if (const auto standards = limits->Standards())
                standards->UpdateReferences(self());
    });
}

void CTestElement::QuerySameBlockParent(const host::TestElementPtr& parent, bool& accepted)
{
    // Set before the guarded check, so a null parent or a failing query leaves the parent
    // accepted.
    accepted = true;
    platform::ignoreErrors([&] {
        if (parent && parent->PlugInID() == kZUR880 && parent->ID() != 100)
            accepted = TestIDs::InSameBlock(TestID(), parent->TestID());
    });
}

ETestGuideAction CTestElement::ShowGuide(const host::TestSetupPtr& testSetup)
{
    ETestGuideAction code;
    do {
        // The guide is fetched anew in each round, since it may have been closed or replaced while
        // it was shown.
        const TestGuidePtr guide = MGlobalTestGuide::TestGuide();
        if (!guide)
            MErrorTail::RaiseMissingObject(QStringLiteral("CTestElement"), QStringLiteral("the test guide"));
        SetAction(*testSetup, guide->Perform(self()));
        // The loop follows the command held in the run state, the same value that the group's
        // stepping reads later.
        code = ActionOf(*testSetup);
    } while (code == ETestGuideAction::Closed);
    return code;
}

// With nested groups the outer session opens the guide and holds true; an inner one finds it open,
// holds false and leaves it open when it ends.
GuideSession::GuideSession(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup)
    : m_opened(MGlobalTestGuide::OpenTestGuide(element, testSetup))
{
}

GuideSession::~GuideSession()
{
    if (m_opened)
        MGlobalTestGuide::CloseTestGuide();
}

// Asks for the shared guide at each call instead of keeping it, so a caller must check for null
// each time.
TestGuidePtr GuideSession::Guide() const
{
    return MGlobalTestGuide::TestGuide();
}

}  // namespace plugin
