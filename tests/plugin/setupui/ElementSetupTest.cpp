/*
 * Tests the element setup form, which hosts one control made by name through the control factory
 * and hands its own calls on to it. Most tests put a recording probe under a test name, create it
 * through the form and compare what reached the probe with what the form reports. They take the
 * form without a control, with a failing one, docked into another window and after Unload. The
 * last test gets the same form from a module setup and finds the real editor bound inside.
 */
#include "host/ControlFactory.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "plugin/setupui/FElementSetup.h"
#include "support/InstalledSetupEditors.h"
#include "plugin/setupui/XModuleSetup.h"
#include "EditorDriver.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// A hosted control that records what the form hands it and fails where told.
class ProbeControl final : public QWidget, public host::ICustomControl {
public:
    explicit ProbeControl(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("probe")); }
    host::CallBackPtr CallBack() override { return callBack; }
    void setCallBack(const host::CallBackPtr& c) override { callBack = c; }
    QWidget* hWnd() override { return this; }
    // Reads the control's own hidden flag; isVisible() would also be false whenever a parent
    // window is hidden.
    bool Visible() override { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    bool Locked() override { fail(); return locked; }
    void setLocked(bool l) override { fail(); locked = l; }
    void Initialize(const QVariant& data) override
    {
        // The raise comes before the recording, so a failed call leaves the earlier value in
        // place.
        fail();
        initialized = data;
    }
    void Refresh() override { fail(); ++refreshed; }
    void SetFocus() override { ++focused; }

    // Only the lock, Initialize and Refresh calls come through here; callback, visibility and
    // focus calls succeed even while failing is set.
    void fail()
    {
        if (failing)
            platform::raise(platform::errors::ObjectRequired, QStringLiteral("probe"), QStringLiteral("Object required"));
    }

    host::CallBackPtr callBack;
    bool locked = false;
    bool failing = false;
    QVariant initialized;
    int refreshed = 0;
    int focused = 0;
};

const QString kProbe = QStringLiteral("Tests.Probe");

class ElementSetup : public testing::Test {
protected:
    ElementSetup() { host::ControlFactory::Register(kProbe, [](QWidget* parent) { return new ProbeControl(parent); }); }
    // The registration is static and outlives the fixture, so a null maker takes the name away
    // again.
    ~ElementSetup() override { host::ControlFactory::Register(kProbe, nullptr); }

    // The unchecked cast holds because the maker under kProbe returns a ProbeControl; a null
    // result stays null.
    ProbeControl* probe() { return static_cast<ProbeControl*>(form.CreateSetupCtrl(kProbe)); }

    FElementSetup form;
    QWidget container;
};

}  // namespace

TEST_F(ElementSetup, WithoutAControlEveryOperationIsQuiet)
{
    EXPECT_EQ(form.form()->windowTitle(), QStringLiteral("dialog wrapper"));
    EXPECT_EQ(form.CreateSetupCtrl(QString()), nullptr);
    EXPECT_EQ(form.CreateSetupCtrl(QStringLiteral("Nobody.Control")), nullptr);
    EXPECT_EQ(form.isc(), nullptr);
    form.setCallBack(std::make_shared<host::HostCallBack>());
    // Without a control the form keeps no callback of its own, so the one just set reads back as
    // null.
    EXPECT_EQ(form.CallBack(), nullptr);
    form.setLocked(true);
    EXPECT_FALSE(form.Locked());
    form.Initialize(QVariant(1));
    form.Refresh();
    form.SetFocus();
    form.Show();
    form.form()->show();
    // Positions and sizes are in twips. At 96 dpi a pixel is 15 twips, so 3000 by 1500 is 200 by
    // 100 pixels and survives the conversion without rounding.
    form.Move(150, 300, 3000, 1500);
    EXPECT_EQ(platform::twipsGeometry(form.form()).size(), QSize(3000, 1500));
    form.Hide();
    EXPECT_TRUE(form.form()->isHidden());
    form.Dock(&container);
    form.UnDock();
    form.Unload();
    EXPECT_EQ(form.form(), nullptr);
}

TEST_F(ElementSetup, ForwardsToItsOneControlAndPassesOverItsFailures)
{
    ProbeControl* control = probe();
    ASSERT_TRUE(control);
    // The form renames the control, which called itself "probe" in its constructor.
    EXPECT_EQ(control->objectName(), QStringLiteral("isc"));
    EXPECT_EQ(control->parentWidget(), form.form());
    EXPECT_TRUE(control->isHidden());
    // A second creation is refused and the first control stays in place.
    EXPECT_EQ(form.CreateSetupCtrl(kProbe), nullptr);
    EXPECT_EQ(form.isc(), control);

    auto callBack = std::make_shared<host::HostCallBack>();
    form.setCallBack(callBack);
    EXPECT_EQ(form.CallBack(), callBack);
    form.setLocked(true);
    EXPECT_TRUE(form.Locked());
    form.Initialize(QVariant(7));
    EXPECT_EQ(control->initialized, QVariant(7));
    form.Refresh();
    EXPECT_EQ(control->refreshed, 1);

    control->failing = true;
    form.Initialize(QVariant(8));
    form.setLocked(false);
    // The form answers false because the probe raises, not because the unlock arrived: the probe's
    // own flag, read directly below, is still true.
    EXPECT_FALSE(form.Locked());
    form.Refresh();
    EXPECT_EQ(control->initialized, QVariant(7));
    EXPECT_TRUE(control->locked);
}

TEST_F(ElementSetup, ShowsTheControlOnlyDockedAndStaysDockedAfterUnDock)
{
    // A QPointer turns null when its widget is deleted, which is how the check after Unload sees
    // that the control is gone.
    QPointer<ProbeControl> control = probe();
    form.Show();
    EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(form.form()->isVisible());
    // Docking to no window is ignored, and the control stays a child of the form.
    form.Dock(nullptr);
    EXPECT_FALSE(form.IsDocked());
    EXPECT_EQ(control->parentWidget(), form.form());

    container.show();
    form.Dock(&container);
    EXPECT_TRUE(form.IsDocked());
    EXPECT_EQ(control->parentWidget(), &container);
    form.Show();
    EXPECT_TRUE(control->isVisible());
    form.Move(300, 150, 4500, 3000);
    // Once docked, Move places the control inside the container instead of the form.
    EXPECT_EQ(platform::twipsGeometry(control), QRect(300, 150, 4500, 3000));
    form.Hide();
    EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(form.form()->isVisible());
    // Shown again so that UnDock takes back a control that is not hidden.
    form.Show();

    form.UnDock();
    EXPECT_EQ(control->parentWidget(), form.form());
    EXPECT_TRUE(form.IsDocked());
    // Qt hides a widget whose parent changes, so the form must have shown it again. The form's
    // window is itself not visible, hence isHidden() and not isVisible().
    EXPECT_FALSE(control->isHidden());
    form.Hide();
    EXPECT_TRUE(control->isHidden());

    form.Dock(&container);
    form.Unload();
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(form.form(), nullptr);
    EXPECT_TRUE(container.children().isEmpty());
    // After Unload these calls find nothing to show or dock, and must not bring a control back.
    form.Show();
    form.Dock(&container);
    EXPECT_TRUE(container.children().isEmpty());
}

TEST_F(ElementSetup, TheFormPassesItsFocusToTheControl)
{
    ProbeControl* control = probe();
    form.form()->show();
    QApplication::setActiveWindow(form.form());
    form.form()->setFocus();
    // Activating the window may already pass focus on, so the counts are lower bounds.
    EXPECT_GE(control->focused, 1);
    form.SetFocus();
    EXPECT_GE(control->focused, 2);
}

TEST(ModuleSetupDialog, IsTheElementSetupFormWithTheEditorBoundAndUntitled)
{
    TempRegistry registry;
    auto setup = setupOf({module("ECG", 2, 3)});
    {
        // Lives only in this block, so that the last check runs with the editors uninstalled.
        InstalledSetupEditors editors;
        const host::DialogPtr dialog = setup->CreateDialog();
        const auto form = std::dynamic_pointer_cast<FElementSetup>(dialog);
        ASSERT_TRUE(form);
        auto* editor = qobject_cast<XModuleSetup*>(form->isc());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->objectName(), QStringLiteral("isc"));
        EXPECT_EQ(editor->boundSetup(), setup);
        EXPECT_EQ(editor->Caption(), QString());
        EXPECT_TRUE(editor->lblTitle->isHidden());

        // The host's callback hears the editor's changes.
        auto callBack = std::make_shared<host::HostCallBack>();
        int changes = 0;
        // The comparison adds 1 for a "Change" and 0 for other events.
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [&](const QString& name, const QVariantList&) { changes += name == QLatin1String("Change"); });
        dialog->setCallBack(callBack);
        QWidget window;
        dialog->Dock(&window);
        dialog->Show();
        window.show();
        clickButton(*editor, "add");
        EXPECT_EQ(setup->Count(), 2);
        EXPECT_EQ(changes, 1);
        dialog->Unload();

        // A setup that no shared pointer holds cannot be handed to an editor.
        CModuleSetup loose;
        EXPECT_EQ(loose.CreateDialog(), nullptr);
    }
    // Without the setup editors there is no dialog, and no error.
    EXPECT_EQ(setup->CreateDialog(), nullptr);
}
