// The limit dialog: the host's limit view in the element-setup form, told the element's keys and
// bound to its limits after they were rebuilt for those keys.
#include "host/CallBack.h"
#include "host/ui/XLimitView.h"
#include "plugin/core/CLimitData.h"
#include "plugin/setupui/FElementSetup.h"
#include "support/InstalledSetupEditors.h"
#include "support/FakeAutoTest.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// A standard of a multi test as stored under nomenclature 0, with its "::B" limit.
const char* const kStored = R"(<ExpectedResult>
  <Standard Identifier="IEC 60601-1" Name="Patient leakage" Kind="1">
    <Limit Key="::B" Unit="uA" Upper="100" UpperEnabled="True" Lower="0" LowerEnabled="False" />
    <Limit Key="::BF" Unit="uA" Upper="100" UpperEnabled="True" Lower="0" LowerEnabled="False" />
    <Limit Key="::CF" Unit="uA" Upper="10" UpperEnabled="True" Lower="0" LowerEnabled="False" />
  </Standard>
</ExpectedResult>)";

class LimitDialog : public testing::Test {
protected:
    LimitDialog() : previousView(host::XLimitView::Register())
    {
        limits->Init(owner, true);
        limits->Load(parseXml(QString::fromLatin1(kStored)), nullptr);
    }
    ~LimitDialog() override { host::ControlFactory::Register(QString::fromLatin1(host::XLimitView::ProgID), previousView); }

    host::ControlFactory::Maker previousView;
    InstalledSetupEditors editors;
    ScopedPlugIn plugIn{1};
    std::shared_ptr<FakeAutoTest> owner = std::make_shared<FakeAutoTest>(910, true, QStringLiteral("uA"));
    std::shared_ptr<CLimitData> limits = std::make_shared<CLimitData>();
};

}  // namespace

TEST_F(LimitDialog, ShowsTheElementsKeysOfTheRebuiltStandards)
{
    const auto form = std::dynamic_pointer_cast<FElementSetup>(limits->CreateDialog());
    ASSERT_TRUE(form);
    auto* view = dynamic_cast<host::XLimitView*>(form->isc());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QStringLiteral("isc"));
    QAbstractItemModel* model = view->grdLimits->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, host::XLimitView::ColCaption).data().toString(), QStringLiteral("Non-Isolated"));
    EXPECT_EQ(model->index(1, host::XLimitView::ColCaption).data().toString(), QStringLiteral("Isolated"));
    EXPECT_EQ(model->index(1, host::XLimitView::ColUpper).data().toString(), QStringLiteral("10"));
    // Under nomenclature 1 the standard lost its "::B" limit.
    EXPECT_EQ(limits->Standards()->Item(1)->Limits()->Count(), 2);
    EXPECT_EQ(view->lstStandards->count(), 1);

    // The host's callback hears the view's edits.
    auto callBack = std::make_shared<host::HostCallBack>();
    int changes = 0;
    QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [&](const QString& name, const QVariantList&) { changes += name == QLatin1String("Change"); });
    form->setCallBack(callBack);
    EXPECT_TRUE(model->setData(model->index(1, host::XLimitView::ColUpper), QStringLiteral("20"), Qt::EditRole));
    EXPECT_DOUBLE_EQ(limits->Standards()->Item(1)->Limits()->Item(2)->LimitValue(host::LimitUpper), 20);
    EXPECT_EQ(changes, 1);
}

TEST_F(LimitDialog, NoDialogWhereThereIsNoneToGive)
{
    limits->Init(owner, false);
    EXPECT_EQ(limits->CreateDialog(), nullptr);
    limits->Init(owner, true);
    host::ControlFactory::Register(QString::fromLatin1(host::XLimitView::ProgID), nullptr);
    EXPECT_EQ(limits->CreateDialog(), nullptr);  // the host has no limit view
    host::XLimitView::Register();
    auto ownerless = std::make_shared<CLimitData>();
    ownerless->CopyFrom(limits);
    EXPECT_EQ(ownerless->CreateDialog(), nullptr);  // no keys without an element
    EXPECT_TRUE(limits->CreateDialog());
}
