// Damaged and hand-edited files: whatever loads must save, and what it saves must load and save
// again to the same text. Many mutated copies of each kind's saved sample are tried; the copies
// come from a fixed seed, so a failure names the copy that replays it.
#include "StoredKinds.h"
#include "platform/Error.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// An element as a plain tree that mutations can cut and copy.
struct Node {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<Node> children;
};

Node nodeOf(const host::XmlElementPtr& e)
{
    Node n{e->Name(), {}, e->Text(), {}};
    for (const QString& a : e->AttributeNames())
        n.attributes.emplace_back(a, e->GetAttribute(a));
    const host::XmlElementsPtr children = e->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i)
        n.children.push_back(nodeOf(children->Item(i)));
    return n;
}

host::XmlElementPtr elementOf(const Node& n, const host::XmlDocumentPtr& doc)
{
    host::XmlElementPtr e = doc->CreateElement(n.name);
    for (const auto& [name, value] : n.attributes)
        e->SetAttribute(name, value);
    e->SetText(n.text);
    for (const Node& c : n.children)
        e->AppendChild(elementOf(c, doc));
    return e;
}

QString xmlOf(const Node& n)
{
    auto doc = host::HostXml::CreateDocument();
    doc->SetRootElement(elementOf(n, doc));
    return doc->Xml();
}

// Texts that stored files hold, and texts that a damaged or hand-edited file may hold instead.
const QStringList kTexts = {QString(), QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-1"),
                            QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("8"),
                            QStringLiteral("400"), QStringLiteral("40000"), QStringLiteral("3000000000"), QStringLiteral("2.5"),
                            QStringLiteral("1e3"), QStringLiteral("1e39"), QStringLiteral("-0"), QStringLiteral("nan"),
                            QStringLiteral("abc"), QStringLiteral("12abc"), QStringLiteral(" 7 "), QStringLiteral("True"),
                            QStringLiteral("true"), QStringLiteral("False"), QStringLiteral("Max"), QStringLiteral("min"),
                            QStringLiteral("ZUR880"), QStringLiteral("::ST"), QStringLiteral("::3::BF#R1"), QStringLiteral("#"),
                            QStringLiteral("O"), QStringLiteral("a\r\nb"), QStringLiteral("\t"), QStringLiteral("  x  "),
                            QStringLiteral("Ωhm µA")};

class Mutator {
public:
    Mutator(uint32_t seed, const Node& sample) : m_random(seed)
    {
        collectNames(sample);
    }

    void mutate(Node& root)
    {
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i)
            mutateOnce(root);
    }

private:
    int below(std::size_t n) { return n == 0 ? 0 : int(m_random() % uint32_t(n)); }
    const QString& pick(const QStringList& list) { return list[below(std::size_t(list.size()))]; }

    void collectNames(const Node& n)
    {
        if (!m_elementNames.contains(n.name))
            m_elementNames << n.name;
        for (const auto& a : n.attributes)
            if (!m_attributeNames.contains(a.first))
                m_attributeNames << a.first;
        for (const Node& c : n.children)
            collectNames(c);
    }

    static void collect(Node& n, std::vector<Node*>& out)
    {
        out.push_back(&n);
        for (Node& c : n.children)
            collect(c, out);
    }

    void mutateOnce(Node& root)
    {
        std::vector<Node*> nodes;
        collect(root, nodes);
        Node& n = *nodes[std::size_t(below(nodes.size()))];
        switch (below(8)) {
        case 0:  // an attribute goes
            if (!n.attributes.empty())
                n.attributes.erase(n.attributes.begin() + below(n.attributes.size()));
            break;
        case 1: {  // an attribute gets another text, or comes new
            const QString name = n.attributes.empty() || below(4) == 0 ? pick(m_attributeNames) : n.attributes[std::size_t(below(n.attributes.size()))].first;
            const QString value = pick(kTexts);
            auto at = std::find_if(n.attributes.begin(), n.attributes.end(), [&](const auto& a) { return a.first == name; });
            if (at == n.attributes.end())
                n.attributes.emplace_back(name, value);
            else
                at->second = value;
            break;
        }
        case 2:  // a child goes
            if (!n.children.empty())
                n.children.erase(n.children.begin() + below(n.children.size()));
            break;
        case 3:  // a child comes twice
            if (!n.children.empty()) {
                const std::size_t at = std::size_t(below(n.children.size()));
                const Node copy = n.children[at];
                n.children.insert(n.children.begin() + std::ptrdiff_t(at + 1), copy);
            }
            break;
        case 4:  // two children change places
            if (n.children.size() >= 2)
                std::swap(n.children[std::size_t(below(n.children.size()))], n.children[std::size_t(below(n.children.size()))]);
            break;
        case 5:
            n.text = pick(kTexts);
            break;
        case 6:
            if (&n != &root)
                n.name = pick(m_elementNames);
            break;
        default: {  // an element of the file turns up in another place
            const Node stray = *nodes[std::size_t(below(nodes.size()))];
            if (&n != &root || below(2) == 0)
                n.children.insert(n.children.begin() + below(n.children.size() + 1), stray);
            break;
        }
        }
    }

    std::mt19937 m_random;
    QStringList m_elementNames;
    QStringList m_attributeNames;
};

// Copies per kind; each costs a few loads and saves, so the whole test stays quick under the
// sanitizers.
constexpr int kCopies = 500;
constexpr uint32_t kSeed = 20240611;

class MutatedFile : public testing::TestWithParam<StoredKind> {};

}  // namespace

TEST_P(MutatedFile, WhatLoadsSavesBackTheSame)
{
    const StoredKind& kind = GetParam();
    const QString saved = savedText(kind, QString::fromUtf8(kind.sample));
    auto sampleDoc = host::HostXml::CreateDocument();
    sampleDoc->LoadXml(saved);
    // A saved file saves back as it stands, texts with carriage returns and blanks included.
    ASSERT_EQ(savedText(kind, saved), saved);
    const Node sample = nodeOf(sampleDoc->RootElement());
    Mutator mutator(kSeed, sample);

    int loaded = 0;
    int failures = 0;
    for (int copy = 0; copy < kCopies && failures < 3; ++copy) {
        Node mutated = sample;
        mutator.mutate(mutated);
        const QString text = xmlOf(mutated);
        const auto replay = [&] {
            return QStringLiteral("copy %1 of %2 (seed %3):\n%4").arg(copy).arg(QString::fromLatin1(kind.name)).arg(kSeed).arg(text);
        };
        auto in = host::HostXml::CreateDocument();
        in->LoadXml(text);
        const auto first = kind.make();
        try {
            first->Load(in->RootElement());
        } catch (const platform::Error&) {
            continue;  // refused with a number: nothing was taken in
        }
        ++loaded;
        QString once, twice;
        try {
            auto out = host::HostXml::CreateDocument();
            const host::XmlElementPtr element = first->Save(out);
            if (!element)
                continue;  // nothing to store
            out->SetRootElement(element);
            once = out->Xml();
            twice = savedText(kind, once);
        } catch (const platform::Error& e) {
            ++failures;
            ADD_FAILURE() << "loads but does not save and load again: " << qPrintable(platform::hexNumber(e.number())) << ' '
                          << qPrintable(e.description()) << '\n'
                          << qPrintable(replay());
            continue;
        }
        if (once != twice) {
            ++failures;
            ADD_FAILURE() << "saves back differently\nfirst save:\n"
                          << qPrintable(once) << "second save:\n"
                          << qPrintable(twice) << qPrintable(replay());
        }
    }
    // The mutations must leave enough files that load for the check to mean something.
    EXPECT_GE(loaded, kCopies / 5) << loaded << " of " << kCopies << " copies loaded";
    RecordProperty("copies_loaded", loaded);
}

// A new copy of a template has its limits emptied: saved, loaded and saved again, it keeps its
// empty "ExpectedResult".
TEST(StoredLimits, AnEmptiedSetSavesBackTheSame)
{
    const auto limits = std::find_if(storedKinds().begin(), storedKinds().end(),
                                     [](const StoredKind& k) { return QLatin1String(k.name) == QLatin1String("Limits"); });
    ASSERT_NE(limits, storedKinds().end());
    const QString once = savedText(*limits, QStringLiteral("<ExpectedResult/>"));
    EXPECT_TRUE(once.contains(QStringLiteral("<ExpectedResult />"))) << qPrintable(once);
    EXPECT_EQ(savedText(*limits, once), once);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MutatedFile, testing::ValuesIn(storedKinds()), [](const auto& info) { return std::string(info.param.name); });
