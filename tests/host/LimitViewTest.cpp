// The host's limit view: the standards of a limit data and the bounds of the announced keys,
// edited in place.
#include "host/CallBack.h"
#include "host/HostStandards.h"
#include "host/ui/XLimitView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace host;

namespace {

// Builds a standard from triples in the order key, upper bound, lower bound. An empty text means
// no bound: {"::BF", "100", ""} has an upper bound of 100, and its lower cell is shown empty.
StandardPtr standard(const char* name, std::initializer_list<std::array<const char*, 3>> limits)
{
    auto s = std::make_shared<HostStandard>();
    s->Init(QString::fromLatin1(name), QString::fromLatin1(name), 1);
    for (const auto& [key, upper, lower] : limits) {
        auto l = std::make_shared<HostStandardLimit>();
        l->Init(QString::fromLatin1(key), QStringLiteral("uA"), QString::fromLatin1(upper), QString::fromLatin1(lower));
        s->AddLimit(l);
    }
    return s;
}

// Limit data that is no more than its standards.
class Limits final : public ILimitData {
public:
    QString Description() override { return {}; }
    void setDescription(const QString&) override {}
    bool HasDialog() override { return true; }
    StandardSetPtr Standards() override { return standards; }
    TestElementPtr Owner() override { return nullptr; }
    std::shared_ptr<ILimitData> Clone() override { return nullptr; }
    DialogPtr CreateDialog() override { return nullptr; }
    StandardPtr CreateStandard(const QString&, const QString&) override { return nullptr; }
    void Load(const XmlElementPtr&, const LoadContextPtr&) override {}
    XmlElementPtr Save(const XmlDocumentPtr&) override { return nullptr; }
    void PrintReport(const ReportPtr&, const TestSetupPtr&) override {}
    void UpdateLimits(const QVariant&) override {}
    StandardSetPtr FindFailedStandards(const std::shared_ptr<IMeasurement>&, const StandardSetPtr&) override { return nullptr; }

    // Standards() hands out this same set, so a test can add standards before the view is
    // initialized and afterwards read the view's edits straight from it.
    StandardSetPtr standards = std::make_shared<HostStandardSet>();
};

class LimitView : public testing::Test {
protected:
    // Keys are announced before Initialize, which fills the list and the grid. "::B" has a limit
    // but is left out of the announcements, so that a test can see it missing. The call back is
    // connected before Initialize too, so a "Change" raised while the view fills would be counted.
    LimitView()
    {
        limits->standards->Add(standard("IEC", {{"::BF", "100", ""}, {"::CF", "10", ""}, {"::B", "500", ""}}));
        limits->standards->Add(standard("AAMI", {{"::BF", "50", "1"}}));
        view.AddKey(QStringLiteral("::BF"), QStringLiteral("Body Float"), QStringLiteral("uA"), QString());
        view.AddKey(QStringLiteral("::CF"), QStringLiteral("Cardiac Float"), QStringLiteral("uA"), QString());
        view.setCallBack(callBack);
        QObject::connect(callBack.get(), &HostCallBack::ReceivedEvent, [this](const QString& name, const QVariantList&) {
            // The comparison adds 1 for a "Change" event and 0 for an event of another name.
            changes += name == QLatin1String("Change");
        });
        view.Initialize(objectVariant(limits));
    }
    QAbstractItemModel* model() const { return view.grdLimits->model(); }
    // Makes a new index for each use, because an index kept from before may no longer be valid
    // once the chosen standard changes the model.
    QModelIndex cell(int row, int column) const { return model()->index(row, column); }
    // Both arguments count from 1, while rows and list entries count from 0. So limit(1, 1) is the
    // "::BF" limit of "IEC", the one that cell(0, ...) shows at the start.
    StandardLimitPtr limit(int standard, int index) const { return limits->standards->Item(standard)->Limits()->Item(index); }

    std::shared_ptr<Limits> limits = std::make_shared<Limits>();
    XLimitView view;
    std::shared_ptr<HostCallBack> callBack = std::make_shared<HostCallBack>();
    int changes = 0;
};

}  // namespace

TEST_F(LimitView, ListsTheStandardsAndTheAnnouncedKeysOfTheChosenOne)
{
    ASSERT_EQ(view.lstStandards->count(), 2);
    EXPECT_EQ(view.lstStandards->item(1)->text(), QStringLiteral("AAMI"));
    ASSERT_EQ(model()->rowCount(), 2);  // "::B" was not announced
    EXPECT_EQ(cell(0, XLimitView::ColCaption).data().toString(), QStringLiteral("Body Float"));
    EXPECT_EQ(cell(0, XLimitView::ColUpper).data().toString(), QStringLiteral("100"));
    EXPECT_EQ(cell(0, XLimitView::ColUpper).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell(0, XLimitView::ColLower).data().toString(), QString());
    EXPECT_EQ(cell(1, XLimitView::ColUnit).data().toString(), QStringLiteral("uA"));
    // Row 1 of the list is the second standard, "AAMI", which is Item(2) in the set. The grid must
    // now show its bounds: the lower cell of "::BF" goes from empty to 1.
    view.lstStandards->setCurrentRow(1);
    EXPECT_EQ(view.currentStandard(), limits->standards->Item(2));
    EXPECT_EQ(cell(0, XLimitView::ColLower).data().toString(), QStringLiteral("1"));
    // A key the standard has no limit for shows nothing to edit.
    EXPECT_FALSE(model()->flags(cell(1, XLimitView::ColUpper)).testFlag(Qt::ItemIsEditable));
    // Filling the view and choosing another standard are not edits, so no change may have been
    // reported.
    EXPECT_EQ(changes, 0);
}

TEST_F(LimitView, WritesABoundIntoTheStandardAndReportsEachChange)
{
    // A comma is accepted as the decimal sign: "120,5" is stored as 120.5.
    EXPECT_TRUE(model()->setData(cell(0, XLimitView::ColUpper), QStringLiteral("120,5"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(limit(1, 1)->LimitValue(LimitUpper), 120.5);
    // This bound was empty until now. Typing a value both stores it and enables the bound, without
    // a separate tick of the check box.
    EXPECT_TRUE(model()->setData(cell(0, XLimitView::ColLower), QStringLiteral("2"), Qt::EditRole));
    EXPECT_TRUE(limit(1, 1)->LimitEnabled(LimitLower));
    // The check box writes through the same cell under another role and switches the bound off.
    // With the two values typed before, that makes three reported changes.
    EXPECT_TRUE(model()->setData(cell(0, XLimitView::ColUpper), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(limit(1, 1)->LimitEnabled(LimitUpper));
    EXPECT_EQ(changes, 3);
    // A text that is no number, or the same value again, changes nothing.
    EXPECT_FALSE(model()->setData(cell(0, XLimitView::ColLower), QStringLiteral("ten"), Qt::EditRole));
    // The lower bound is already 2, so setData returns false and the count stays at 3. The refused
    // text "ten" has not altered the stored value either.
    EXPECT_FALSE(model()->setData(cell(0, XLimitView::ColLower), QStringLiteral("2"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(limit(1, 1)->LimitValue(LimitLower), 2);
    EXPECT_EQ(changes, 3);
}

TEST_F(LimitView, LockedNothingCanBeEdited)
{
    view.setLocked(true);
    EXPECT_TRUE(view.Locked());
    EXPECT_FALSE(model()->flags(cell(0, XLimitView::ColUpper)).testFlag(Qt::ItemIsEditable));
    // The lock has to hold in setData as well as in the flags, because a caller can reach setData
    // without asking for the flags first. The bound stays at 100.
    EXPECT_FALSE(model()->setData(cell(0, XLimitView::ColUpper), QStringLiteral("1"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(limit(1, 1)->LimitValue(LimitUpper), 100);
    EXPECT_EQ(changes, 0);
}

TEST(LimitViewByName, IsMadeByItsProgIDAndShowsEveryLimitWithoutAnnouncedKeys)
{
    // Register returns the maker that held this ProgID before; the last line puts it back so that
    // later tests find the factory as it was.
    const ControlFactory::Maker previous = XLimitView::Register();
    QWidget parent;
    auto* view = dynamic_cast<XLimitView*>(ControlFactory::Create(QStringLiteral("OlvexView.XLimitView"), &parent));
    ASSERT_TRUE(view);
    auto limits = std::make_shared<Limits>();
    limits->standards->Add(standard("IEC", {{"::ST", "0.2", ""}}));
    view->Initialize(objectVariant(limits));
    ASSERT_EQ(view->grdLimits->model()->rowCount(), 1);
    // With no keys announced, every limit of the standard gets a row, and the key itself serves as
    // the caption.
    EXPECT_EQ(view->grdLimits->model()->index(0, XLimitView::ColCaption).data().toString(), QStringLiteral("::ST"));
    // A variant that holds no limit data empties the view instead of failing; the standard listed
    // before must not remain.
    view->Initialize(QVariant(3));
    EXPECT_EQ(view->lstStandards->count(), 0);
    ControlFactory::Register(QStringLiteral("OlvexView.XLimitView"), previous);
}
