// A host document that cannot make an element: every saver checks every element it makes and
// fails with its number instead of crashing or leaving a part out.
#include "host/HostErrors.h"
#include "StoredKinds.h"
#include "support/Caught.h"
#include "support/XmlText.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {


// The names a save asks the document for; the limits rename the element their standards make.
void collectNames(const host::XmlElementPtr& e, QStringList& names)
{
    const QString name = e->Name() == QLatin1String("ExpectedResult") ? QStringLiteral("Standards") : e->Name();
    if (!names.contains(name))
        names << name;
    const host::XmlElementsPtr children = e->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i)
        collectNames(children->Item(i), names);
}

// Results fail with the result's number, except inside the module setup they keep.
int32_t expectedNumber(const StoredKind& kind, const QString& name)
{
    static const QSet<QString> moduleSetup = {QStringLiteral("PlugInData"), QStringLiteral("ModuleSetup"), QStringLiteral("Module"),
                                              QStringLiteral("Item")};
    const bool result = QByteArray(kind.name).contains("Result") || QByteArray(kind.name) == "Measurement";
    return result && !moduleSetup.contains(name) ? host::HostErrors::ResultSaveFailed : host::HostErrors::ElementNotCreated;
}

class SaveRefused : public testing::TestWithParam<StoredKind> {};

}  // namespace

TEST_P(SaveRefused, EveryElementASaveMakesIsCheckedWithItsNumber)
{
    const StoredKind& kind = GetParam();
    const QString saved = savedText(kind, QString::fromUtf8(kind.sample));
    QStringList names;
    collectNames(parseXml(saved), names);
    ASSERT_GE(names.size(), 3) << qPrintable(saved);
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        const auto object = kind.make();
        object->Load(parseXml(saved));
        const auto e = caught([&] { object->Save(host::HostXml::CreateRefusingDocument({name})); });
        ASSERT_TRUE(e) << "saved without the element";
        EXPECT_EQ(e->number(), expectedNumber(kind, name)) << qPrintable(platform::hexNumber(e->number()));
        EXPECT_FALSE(e->description().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveRefused, testing::ValuesIn(storedKinds()), [](const auto& info) { return std::string(info.param.name); });
