/*
 * Hides six stored classes behind one small interface, so that a test can loop over them without
 * knowing their types. storedKinds() lists for each class a name, a factory and a sample; StoredAs
 * forwards Load and Save to the real object, and savedText takes a text through both. The samples
 * share fragments through two macros, which are undefined at the end so that they do not reach the
 * files that include this header.
 */
#pragma once
// Every kind of object that the plug-in stores in the host's files, each with a sample that uses
// every element and attribute of its form: for tests that go over all savers and loaders alike.
#include "host/HostXml.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"

#include <functional>
#include <memory>
#include <ostream>

// A fresh object of one stored kind.
class Stored {
public:
    // Needed because the factories return unique_ptr<Stored>, which deletes the adapter through
    // this base class.
    virtual ~Stored() = default;
    virtual void Load(const host::XmlElementPtr& element) = 0;
    virtual host::XmlElementPtr Save(const host::XmlDocumentPtr& document) = 0;
};

// T needs a default constructor, a Load taking an element and a load context, and a Save taking a
// document. The context is always null here, so every listed class must be able to load without
// one.
template <class T>
class StoredAs final : public Stored {
public:
    void Load(const host::XmlElementPtr& element) override { m_object->Load(element, nullptr); }
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override { return m_object->Save(document); }

private:
    std::shared_ptr<T> m_object = std::make_shared<T>();
};

struct StoredKind {
    // Also used as the GoogleTest case name, so it has to be unique and made of letters, digits or
    // underscores. The save refusal test looks for "Result" in it to choose the error number it
    // expects, so a new name can change that choice.
    const char* name;
    // A factory and not a ready object, so that nothing left from one load can influence the next.
    std::function<std::unique_ptr<Stored>()> make;
    const char* sample;
    friend std::ostream& operator<<(std::ostream& o, const StoredKind& k) { return o << k.name; }
};

// The saved text of what a fresh object of kind loads from xml.
inline QString savedText(const StoredKind& kind, const QString& xml)
{
    auto in = host::HostXml::CreateDocument();
    in->LoadXml(xml);
    const auto object = kind.make();
    object->Load(in->RootElement());
    // A second document, so the output holds only what the object itself carried over. Save merely
    // returns an element, which must become the root before Xml() can show it.
    auto out = host::HostXml::CreateDocument();
    out->SetRootElement(object->Save(out));
    return out->Xml();
}

// A macro because the compiler joins neighbouring string literals, which lets the fragment stand
// in the middle of a sample. It includes a group with two modules inside and texts with outer
// spaces and a line break. The carriage return is written as &#13;, since an XML parser turns a
// raw one into a line feed.
#define ZUR880_MODULE_SETUP                                                                                                     \
    "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup ReadOnly=\"True\" Nomenclature=\"1\">"                                          \
    "<Module ID=\"1\" Class=\"4\" Leads=\"2\" FirstLead=\"1\">"                                                                  \
    "<Item Name=\"Code\" Caption=\"Code\" Key=\"True\">ECG &#13;&#10;1</Item><Item Name=\"Serial\" Caption=\"Serial | no.\"> A-1 </Item>" \
    "</Module>"                                                                                                                 \
    "<Module ID=\"2\" Group=\"True\" Class=\"5\" Leads=\"1\" FirstLead=\"3\">"                                                   \
    "<Module ID=\"3\" Class=\"5\" Leads=\"1\" FirstLead=\"3\"><Item Name=\"Code\" Caption=\"Code\" Key=\"True\">SpO2</Item></Module>" \
    "<Module ID=\"4\" Class=\"5\" Leads=\"1\" FirstLead=\"3\"><Item Name=\"Code\" Caption=\"Code\" Key=\"True\">Temp</Item></Module>" \
    "</Module>"                                                                                                                 \
    "</ModuleSetup></PlugInData>"

// Both arguments must be string literals, as they are joined with the text around them: "::3::CF"
// gives Key="::3::CF".
#define ZUR880_MEASUREMENT(key, value)                                                                                           \
    "<Measurement Key=\"" key "\" Flags=\"O\"><Description>Patient leakage</Description>"                                       \
    "<Value Type=\"1\" VarType=\"4\">" value "</Value><Unit>uA</Unit><Status>2</Status></Measurement>"

inline const std::vector<StoredKind>& storedKinds()
{
    // Built on the first call and then shared, so the list can be used even while other static
    // objects are being set up, and the returned reference stays valid. The samples contain what
    // is easily lost on the way: a value that is only a blank, an empty description, a comment
    // with a line break and a space at its end. A new stored class needs an entry here to be
    // covered by the tests that loop over the list.
    static const std::vector<StoredKind> kinds = {
        {"ModuleSetup", [] { return std::make_unique<StoredAs<plugin::CModuleSetup>>(); }, ZUR880_MODULE_SETUP},
        {"Configuration", [] { return std::make_unique<StoredAs<plugin::CConfigTestGroup>>(); },
         "<PlugInData PlugIn=\"ZUR880\"><ValueFilter>Max</ValueFilter><EnableBtn Skip=\"True\" NA=\"False\" Step=\"True\"/>"
         "<ModuleOptions Sep=\"True\" Exp=\"False\" Stop=\"True\" Override=\"False\">"
         "<FilterItem Name=\"Code\">ECG</FilterItem><FilterItem Name=\"Serial\">A-1&#13;</FilterItem>" ZUR880_MODULE_SETUP
         "</ModuleOptions>"
         "<TestOptions MAPVoltage=\"1\" MAPPolarity=\"1\" MAPCurrent=\"2\" PLConfiguration=\"1\" PowerOff=\"1\">"
         "<Run Opt=\"False\" HaltOnFail=\"True\" MultiPE=\"True\" AppliedParts=\"1\"/><StopOnPC Before=\"True\" After=\"False\"/>"
         "<Delay On=\"3\" Off=\"1\"/></TestOptions></PlugInData>"},
        {"Result", [] { return std::make_unique<StoredAs<plugin::CResultData>>(); },
         "<ResultItem MTI=\"12\"><Status>2</Status><Comment>first line&#13;&#10;second line </Comment>"
         "<Measurement Key=\"::1::BF\"><Description>BF</Description><Value Type=\"5\" VarType=\"8\"> </Value><Status>0</Status></Measurement>"
         "<Measurement Key=\"::1::BF#R1\"><Description>     R</Description><Value Type=\"1\" VarType=\"4\">12.5</Value>"
         "<Unit>uA</Unit><Status>1</Status></Measurement>"
         "<Measurement Key=\"::1::BF#N2\"><Description /><Value Type=\"1\" VarType=\"4\">0.1</Value><Unit>uA</Unit><Status>1</Status></Measurement>"
         ZUR880_MEASUREMENT("::3::CF#R1", "99999") ZUR880_MODULE_SETUP "</ResultItem>"},
        {"GroupResult", [] { return std::make_unique<StoredAs<plugin::CResultTestGroup>>(); },
         "<ResultItem><Status>2</Status><Comment>checked</Comment>" ZUR880_MEASUREMENT("::3::CF", "99999") ZUR880_MODULE_SETUP
         "</ResultItem>"},
        {"Limits", [] { return std::make_unique<StoredAs<plugin::CLimitData>>(); },
         "<ExpectedResult><Standard Identifier=\"IEC 60601-1\" Name=\"Ed. 3\" Kind=\"1\">"
         "<Limit Key=\"::BF\" Unit=\"uA\" Upper=\"100\" UpperEnabled=\"True\" Lower=\"0\" LowerEnabled=\"False\"/>"
         "<Limit Key=\"::CF\" Unit=\"uA\" Upper=\"10\" UpperEnabled=\"True\" Lower=\"0.5\" LowerEnabled=\"True\"/></Standard>"
         "<Standard Identifier=\"Local\" Name=\"2024\" Kind=\"2\"><Limit Key=\"::ST\" Unit=\"Ohm\" Upper=\"0.2\" UpperEnabled=\"True\" Lower=\"0\" "
         "LowerEnabled=\"False\"/></Standard></ExpectedResult>"},
        {"Measurement", [] { return std::make_unique<StoredAs<plugin::CMeasurement>>(); }, ZUR880_MEASUREMENT("::2::BF#L3", "1.25")},
    };
    return kinds;
}

#undef ZUR880_MEASUREMENT
#undef ZUR880_MODULE_SETUP
