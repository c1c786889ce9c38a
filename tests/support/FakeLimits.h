#pragma once
// Limits that are a set of standards, and a test element that carries a title and such limits:
// a test as the run's dialogs and the limit view read it.
#include "host/HostStandards.h"
#include "host/TestInfo.h"
#include "support/FakeElement.h"

#include <array>
#include <initializer_list>
#include <vector>

// A standard of limits {key, upper, lower} in unit; a bound as text, or "" for a disabled bound.
inline host::StandardPtr standard(const char* name, std::initializer_list<std::array<const char*, 3>> limits,
                                  const QString& unit = QStringLiteral("Ohm"))
{
    auto s = std::make_shared<host::HostStandard>();
    s->Init(QStringLiteral("IEC"), QString::fromLatin1(name), 1);
    for (const auto& [key, upper, lower] : limits) {
        auto l = std::make_shared<host::HostStandardLimit>();
        l->Init(QString::fromLatin1(key), unit, QString::fromLatin1(upper), QString::fromLatin1(lower));
        s->AddLimit(l);
    }
    return s;
}

// Limits that are a set of standards; a reading fails each standard whose limits it fails.
class StandardLimits final : public host::ILimitData {
public:
    host::StandardSetPtr set = std::make_shared<host::HostStandardSet>();
    QString Description() override { return {}; }
    void setDescription(const QString&) override {}
    bool HasDialog() override { return false; }
    host::StandardSetPtr Standards() override { return set; }
    host::TestElementPtr Owner() override { return nullptr; }
    std::shared_ptr<host::ILimitData> Clone() override { return nullptr; }
    host::DialogPtr CreateDialog() override { return nullptr; }
    host::StandardPtr CreateStandard(const QString&, const QString&) override { return nullptr; }
    void Load(const host::XmlElementPtr&, const host::LoadContextPtr&) override {}
    host::XmlElementPtr Save(const host::XmlDocumentPtr&) override { return nullptr; }
    void PrintReport(const host::ReportPtr&, const host::TestSetupPtr&) override {}
    void UpdateLimits(const QVariant&) override {}
    host::StandardSetPtr FindFailedStandards(const std::shared_ptr<host::IMeasurement>& m, const host::StandardSetPtr&) override
    {
        auto failed = std::make_shared<host::HostStandardSet>();
        for (int32_t i = 1; i <= set->Count(); ++i)
            if (set->Item(i)->Evaluate(m->LimitKey(), m->Value().toDouble(), m->Flags().contains(QLatin1Char('O'))) == host::StandardFailed)
                failed->Add(set->Item(i));
        return failed;
    }
};

inline std::shared_ptr<StandardLimits> limitsOf(const std::vector<host::StandardPtr>& standards)
{
    auto limits = std::make_shared<StandardLimits>();
    for (const host::StandardPtr& s : standards)
        limits->set->Add(s);
    return limits;
}

// A test element with a title and limits.
class InfoElement final : public FakeElement {
public:
    InfoElement() : FakeElement(QStringLiteral("ZUR880"), 400) {}
    std::shared_ptr<host::HostTestInfo> info = std::make_shared<host::HostTestInfo>();
    std::shared_ptr<host::ITestInfo> Info() override { return info; }
};

inline std::shared_ptr<InfoElement> testWith(const std::vector<host::StandardPtr>& standards)
{
    auto test = std::make_shared<InfoElement>();
    test->limits = limitsOf(standards);
    return test;
}
