/*
 * Holds the options of a configured test element as four shared option objects and a value filter,
 * and moves them between memory, XML and the setup dialog. Load puts new objects in place before
 * it fills them from the child elements, and Save picks the parts to write by the owner's test ID.
 * The owner is a weak reference: it has to be set with setOwner and kept alive elsewhere for Save
 * to recognise the protective-earth element.
 */
#include "plugin/core/CConfigTestGroup.h"

#include "host/HostErrors.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"

namespace plugin {

namespace {
const QString kSource = QStringLiteral("CConfigTestGroup");
// The position in this array is the number kept in m_valueFilter, so a new order would change what
// stored files mean: Max is 1 and Min is 2.
const QString kValueFilterTexts[] = {QStringLiteral("None"), QStringLiteral("Max"), QStringLiteral("Min")};
}  // namespace

void CConfigTestGroup::setOwner(const host::TestElementPtr& owner)
{
    m_owner = owner;
    // Opt is cleared in the object m_test points to now. Load and CopyFrom put another object
    // there, so the rule holds for that one after a further setOwner.
    if (owner && owner->TestID() != TestIDs::WholeDeviceCheck)
        m_test->Opt = false;
}

// Assigning the pointers instead of clones would make both configurations edit the same option
// objects.
void CConfigTestGroup::CopyFrom(const CConfigTestGroup& source)
{
    m_valueFilter = source.m_valueFilter;
    m_buttons = source.m_buttons->Clone();
    m_modules = source.m_modules->Clone();
    m_test = source.m_test->Clone();
    m_resistOptions = source.m_resistOptions->Clone();
}

std::shared_ptr<host::IConfigData> CConfigTestGroup::Clone()
{
    try {
        auto copy = std::make_shared<CConfigTestGroup>();
        copy->CopyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CConfigTestGroup::Reset()
{
    m_buttons = std::make_shared<CCfgButtonOptions>();
    m_modules = std::make_shared<CCfgModuleOptions>();
    m_test = std::make_shared<CCfgTestOptions>();
    m_resistOptions = std::make_shared<CCfgResistOptions>();
    m_valueFilter = 0;
}

void CConfigTestGroup::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the element to load"));
        // Comes after the null check, so a null element leaves the old options in place, while a
        // child that fails to load leaves a partly filled new set.
        Reset();
        const host::XmlElementsPtr children = element->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr child = children->Item(i);
            const QString name = child->Name();
            if (name == QLatin1String("ValueFilter"))
                ReadValueFilter(child);
            else if (name == QLatin1String("EnableBtn"))
                m_buttons->Load(child);
            else if (name == QLatin1String("ModuleOptions"))
                m_modules->Load(child, context);
            else if (name == QLatin1String("TestOptions"))
                m_test->Load(child);
            else if (name == QLatin1String("ResOptions"))
                m_resistOptions->Load(child);
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::WrongElement}, kSource);
    }
}

host::XmlElementPtr CConfigTestGroup::Save(const host::XmlDocumentPtr& document)
{
    try {
        host::XmlElementPtr root = MXmlUtils::CreateElement(document, QStringLiteral("PlugInData"), host::HostErrors::ElementNotCreated, kSource, 3);
        root->SetAttribute(QStringLiteral("PlugIn"), kZUR880);
        const host::TestElementPtr owner = m_owner.lock();
        if (owner && owner->TestID() == TestIDs::ProtectiveEarth) {
            root->AppendChild(m_buttons->Save(document));
            root->AppendChild(m_resistOptions->Save(document));
        } else {
            WriteValueFilter(root);
            root->AppendChild(m_buttons->Save(document));
            root->AppendChild(m_modules->Save(document));
            root->AppendChild(m_test->Save(document));
        }
        return root;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ElementNotCreated}, kSource);
    }
}

void CConfigTestGroup::ReadValueFilter(const host::XmlElementPtr& element)
{
    const QString text = element->Text();
    // The comparison is exact and case-sensitive: "Max" gives 1, but "max", a blank or an unknown
    // word gives 0.
    m_valueFilter = text == kValueFilterTexts[1] ? 1 : text == kValueFilterTexts[2] ? 2 : 0;
}

void CConfigTestGroup::WriteValueFilter(const host::XmlElementPtr& parent) const
{
    // setValueFilter takes any number, so the index is checked before the array is read: 5 is
    // written as None and loads again as 0.
    const bool known = m_valueFilter >= 0 && m_valueFilter <= 2;
    MXmlUtils::AddTextElement(parent, QStringLiteral("ValueFilter"), kValueFilterTexts[known ? m_valueFilter : 0], host::HostErrors::ElementNotCreated, kSource, 3);
}

host::DialogPtr CConfigTestGroup::CreateDialog()
{
    host::DialogPtr dialog;
    platform::ignoreErrors([&] {
        // The dialog is bound through a shared pointer, which can be had here only when one
        // already holds this object.
        const std::shared_ptr<CConfigTestGroup> self = weak_from_this().lock();
        if (!self)
            return;
        dialog = MSetupForms::NewConfigDialog();
        if (dialog)
            dialog->Initialize(host::objectVariant(self));
    });
    return dialog;
}

}  // namespace plugin
