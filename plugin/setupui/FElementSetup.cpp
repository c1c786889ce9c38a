/*
 * Hosts a single editor control in an otherwise empty form and relays dialog calls to it.
 * CreateSetupCtrl fills m_isc; until it has succeeded, the forwarded calls do nothing and the
 * queries return null or false. Each relay looks the editor up afresh through editor() and runs it
 * inside quietly, so an error raised by the control does not reach the caller.
 */
#include "plugin/setupui/FElementSetup.h"

#include "host/ControlFactory.h"
#include "platform/Error.h"
#include "plugin/setupui/Forms.h"

#include <QFocusEvent>
#include <QWidget>

namespace plugin {

namespace {

// The form passes the focus it receives on to the hosted editor.
class Window final : public QWidget {
public:
    explicit Window(std::function<void()> onFocus) : m_onFocus(std::move(onFocus)) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        m_onFocus();
    }

private:
    std::function<void()> m_onFocus;
};

}  // namespace

FElementSetup::FElementSetup()
    : DockedDialog(std::make_unique<Window>([this] {
                       // Looked up when the focus arrives, because no control exists yet while the
                       // constructor runs.
                       if (host::ICustomControl* e = editor())
                           quietly([&] { e->SetFocus(); });
                   }),
                   Kind::Wrapper)
{
    form()->setObjectName(QStringLiteral("FElementSetup"));
    form()->setWindowTitle(QStringLiteral("dialog wrapper"));
    form()->setFocusPolicy(Qt::StrongFocus);
}

FElementSetup::~FElementSetup()
{
    Unload();
}

// m_isc is a QPointer and turns null when the control is destroyed. A control that does not
// implement ICustomControl also yields null here, yet it still occupies the single slot.
host::ICustomControl* FElementSetup::editor() const
{
    return m_isc ? dynamic_cast<host::ICustomControl*>(m_isc.data()) : nullptr;
}

QWidget* FElementSetup::partWindow() const
{
    QWidget* window = nullptr;
    if (host::ICustomControl* e = editor())
        quietly([&] { window = e->hWnd(); });
    return window;
}

QWidget* FElementSetup::CreateSetupCtrl(const QString& ProgID)
{
    // One control at most, and only while the form is loaded.
    if (ProgID.isEmpty() || !form() || m_isc)
        return nullptr;
    QWidget* control = host::ControlFactory::Create(ProgID, form());
    if (!control)
        return nullptr;
    control->setObjectName(QStringLiteral("isc"));
    // Added controls start invisible; the host shows them.
    control->hide();
    // Set only once creation has succeeded, so a ProgID that yields no control leaves room for
    // another try.
    m_isc = control;
    return control;
}

host::CallBackPtr FElementSetup::CallBack()
{
    host::CallBackPtr callBack;
    if (host::ICustomControl* e = editor())
        quietly([&] { callBack = e->CallBack(); });
    return callBack;
}

void FElementSetup::setCallBack(const host::CallBackPtr& callBack)
{
    if (host::ICustomControl* e = editor())
        quietly([&] { e->setCallBack(callBack); });
}

bool FElementSetup::Locked()
{
    // Stays the answer when there is no editor or its Locked raises, so the dialog then counts as
    // unlocked.
    bool locked = false;
    if (host::ICustomControl* e = editor())
        quietly([&] { locked = e->Locked(); });
    return locked;
}

void FElementSetup::setLocked(bool locked)
{
    if (host::ICustomControl* e = editor())
        quietly([&] { e->setLocked(locked); });
}

void FElementSetup::Initialize(const QVariant& data)
{
    if (host::ICustomControl* e = editor())
        quietly([&] { e->Initialize(data); });
}

void FElementSetup::Refresh()
{
    if (host::ICustomControl* e = editor())
        quietly([&] { e->Refresh(); });
}

void FElementSetup::SetFocus()
{
    if (host::ICustomControl* e = editor())
        quietly([&] { e->SetFocus(); });
}

}  // namespace plugin
