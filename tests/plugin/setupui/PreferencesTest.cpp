// The preferences page and its option buttons, clicked as the operator clicks them.
#include "host/CallBack.h"
#include "platform/Shape.h"
#include "plugin/setupui/FElementSetup.h"
#include "support/InstalledSetupEditors.h"
#include "plugin/setupui/XOptionButtonEx.h"
#include "plugin/setupui/XPlugInPreferences.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Both values have the top bit set and need the cast to fit int32_t. The border is compared with
// these unresolved values, not with the colour they resolve to.
constexpr int32_t kHighlight = int32_t(0x8000000D);
constexpr int32_t kButtonFace = int32_t(0x8000000F);

// Clicks six pixels in from the left edge at mid-height, so the press stays on the button's own
// left end however wide the caption is laid out.
void clickOption(XOptionButtonEx* option)
{
    QTest::mouseClick(option->optCaption, Qt::LeftButton, {}, QPoint(6, option->optCaption->height() / 2));
}

// Shows a preferences page wired to a host callback and counts the changes it reports. A test
// calls bind first, then acts on the page and reads the result from setup, which the page writes
// to directly.
class Preferences : public testing::Test {
protected:
    Preferences()
    {
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [this](const QString& name, const QVariantList& args) {
            EXPECT_TRUE(args.isEmpty());
            // The comparison adds 1 for a Change event and 0 for another name, while the check
            // above requires every event to come without arguments.
            changes += name == QLatin1String("Change");
        });
        page.setCallBack(callBack);
        page.show();
        // Focus and key tests need an active window, since Qt gives keyboard focus only inside
        // one.
        QApplication::setActiveWindow(&page);
    }

    // Stores both choices before Initialize, so that the page has them to read when it binds.
    // Calling it does not reset changes.
    void bind(int32_t overlay, int32_t nomenclature)
    {
        setup->setOverlay(overlay);
        setup->setNomenclature(nomenclature);
        page.Initialize(host::objectVariant(setup));
    }

    std::shared_ptr<CPlugInSetup> setup = std::make_shared<CPlugInSetup>();
    XPlugInPreferences page;
    std::shared_ptr<host::HostCallBack> callBack = std::make_shared<host::HostCallBack>();
    int changes = 0;
};

}  // namespace

TEST_F(Preferences, BindingSelectsTheStoredChoicesWithoutAChange)
{
    bind(1, 0);
    EXPECT_FALSE(page.xobOverlay[0]->Value());
    EXPECT_TRUE(page.xobOverlay[1]->Value());
    EXPECT_EQ(page.xobOverlay[1]->Caption(), QStringLiteral("AAMI Overlay"));
    EXPECT_TRUE(page.xobNomenclature[0]->Value());
    EXPECT_FALSE(page.xobNomenclature[1]->Value());
    EXPECT_EQ(page.xobNomenclature[0]->Caption(), QStringLiteral("IEC Terms"));
    EXPECT_TRUE(page.xobNomenclature[1]->HelpText().startsWith(QStringLiteral("Uses module types as defined in AAMI")));
    EXPECT_EQ(page.tbsTabStrip->tabText(1), QStringLiteral("Nomenclature"));
    EXPECT_EQ(page.lblTitle[0]->text(), QStringLiteral("ZUR880 Patient Leads Overlay"));
    // Selecting the stored options during binding must stay silent, or opening the page would
    // already count as an edit.
    EXPECT_EQ(changes, 0);
}

TEST_F(Preferences, EveryClickWritesTheSettingAndIsAChange)
{
    bind(0, 0);
    clickOption(page.xobOverlay[1]);
    EXPECT_EQ(setup->Overlay(), 1);
    EXPECT_FALSE(page.xobOverlay[0]->Value());
    EXPECT_TRUE(page.xobOverlay[1]->Value());
    EXPECT_EQ(changes, 1);
    // The selected option clicked again stays selected and is reported again.
    clickOption(page.xobOverlay[1]);
    EXPECT_TRUE(page.xobOverlay[1]->Value());
    EXPECT_EQ(setup->Overlay(), 1);
    EXPECT_EQ(changes, 2);

    // The nomenclature options sit on the second page, which is hidden until its tab is selected,
    // so the tab is clicked before the option.
    QTest::mouseClick(page.tbsTabStrip, Qt::LeftButton, {}, page.tbsTabStrip->tabRect(1).center());
    ASSERT_FALSE(page.pboTabPage[1]->isHidden());
    clickOption(page.xobNomenclature[1]);
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_FALSE(page.xobNomenclature[0]->Value());
    EXPECT_EQ(changes, 3);
}

TEST_F(Preferences, TabsShowTheirOwnPageAndTheShownTabChangesNothing)
{
    bind(0, 0);
    EXPECT_EQ(page.currentPage(), 0);
    EXPECT_TRUE(page.pboTabPage[1]->isHidden());
    // A click on the tab already shown must leave its page visible, not toggle it.
    QTest::mouseClick(page.tbsTabStrip, Qt::LeftButton, {}, page.tbsTabStrip->tabRect(0).center());
    EXPECT_EQ(page.currentPage(), 0);
    EXPECT_FALSE(page.pboTabPage[0]->isHidden());
    QTest::mouseClick(page.tbsTabStrip, Qt::LeftButton, {}, page.tbsTabStrip->tabRect(1).center());
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_TRUE(page.pboTabPage[0]->isHidden());
    EXPECT_FALSE(page.pboTabPage[1]->isHidden());
    EXPECT_EQ(changes, 0);
}

TEST_F(Preferences, TheKeysSelectATabAndItsPageAsTheMouseDoes)
{
    bind(0, 0);
    page.SetFocus();
    ASSERT_TRUE(page.tbsTabStrip->hasFocus());
    // The key moves the tab bar's own index, and the page has to follow it. Both are checked
    // because either could move without the other.
    QTest::keyClick(page.tbsTabStrip, Qt::Key_Right);
    EXPECT_EQ(page.tbsTabStrip->currentIndex(), 1);
    EXPECT_EQ(page.currentPage(), 1);
    EXPECT_FALSE(page.pboTabPage[1]->isHidden());
    EXPECT_TRUE(page.pboTabPage[0]->isHidden());
    clickOption(page.xobNomenclature[1]);
    EXPECT_EQ(setup->Nomenclature(), 1);
    QTest::keyClick(page.tbsTabStrip, Qt::Key_Left);
    EXPECT_EQ(page.currentPage(), 0);
    EXPECT_FALSE(page.pboTabPage[0]->isHidden());
    EXPECT_TRUE(page.pboTabPage[1]->isHidden());
}

TEST_F(Preferences, CannotBeLocked)
{
    bind(0, 0);
    // The page ignores the lock request: Locked stays false and a click still writes the setting.
    page.setLocked(true);
    EXPECT_FALSE(page.Locked());
    clickOption(page.xobOverlay[1]);
    EXPECT_EQ(setup->Overlay(), 1);
}

TEST(PreferencesDialog, IsTheElementSetupFormWithThePageBoundToTheSettings)
{
    auto setup = std::make_shared<CPlugInSetup>();
    setup->setNomenclature(1);
    EXPECT_EQ(setup->CreateDialog(), nullptr);  // no setup editors installed
    // CreateDialog returns null until this object exists. The dialogs below depend on it staying
    // in scope.
    InstalledSetupEditors editors;
    const auto form = std::dynamic_pointer_cast<FElementSetup>(setup->CreateDialog());
    ASSERT_TRUE(form);
    auto* page = qobject_cast<XPlugInPreferences*>(form->isc());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->setup(), setup);
    EXPECT_TRUE(page->xobNomenclature[1]->Value());
    // The editors are still installed here, but this setup lives on the stack and no shared_ptr
    // owns it, so it gets no dialog.
    CPlugInSetup loose;
    EXPECT_EQ(loose.CreateDialog(), nullptr);
}

TEST(OptionButton, StartsEmptyAndFramesItselfWhileSelected)
{
    XOptionButtonEx option;
    // An empty property bag yields the defaults: no texts, no picture, not selected.
    option.ReadProperties({});
    EXPECT_EQ(option.Caption(), QString());
    EXPECT_EQ(option.HelpText(), QString());
    EXPECT_TRUE(option.Picture().isNull());
    EXPECT_FALSE(option.Value());
    EXPECT_EQ(option.shpBorder->borderColor(), kButtonFace);
    int clicks = 0;
    QObject::connect(&option, &XOptionButtonEx::Click, [&] { ++clicks; });
    option.setValue(true);
    EXPECT_EQ(option.shpBorder->borderColor(), kHighlight);
    EXPECT_EQ(clicks, 1);  // selected by the program, as by the operator
    // Setting true on a selected option emits nothing, unlike an operator's click on the selected
    // option, which the page reports again. Only the step from false to true emits Click here, and
    // deselecting is silent as well.
    option.setValue(true);
    EXPECT_EQ(clicks, 1);
    option.setValue(false);
    EXPECT_EQ(option.shpBorder->borderColor(), kButtonFace);
    EXPECT_EQ(clicks, 1);
}

TEST(OptionButton, KeepsItsPropertiesUnderTheirNames)
{
    XOptionButtonEx option;
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // Passes all four properties through the bag. HelpText and Value are checked on the controls
    // they drive, and Caption, Value and Picture again in the bag written back.
    option.ReadProperties({{QStringLiteral("Caption"), QStringLiteral("IEC Terms")},
                           {QStringLiteral("HelpText"), QStringLiteral("Uses IEC module types.")},
                           {QStringLiteral("Picture"), QVariant::fromValue(picture)},
                           {QStringLiteral("Value"), true}});
    EXPECT_EQ(option.lblHelpTxt->text(), QStringLiteral("Uses IEC module types."));
    EXPECT_EQ(option.shpBorder->borderColor(), kHighlight);
    const QVariantMap bag = option.WriteProperties();
    EXPECT_EQ(bag.value(QStringLiteral("Caption")).toString(), QStringLiteral("IEC Terms"));
    EXPECT_TRUE(bag.value(QStringLiteral("Value")).toBool());
    EXPECT_EQ(bag.value(QStringLiteral("Picture")).value<QPixmap>().size(), QSize(8, 8));
}
