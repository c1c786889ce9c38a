#include "plugin/setupui/FElementSetup.h"

#include "host/ControlFactory.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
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
{
    m_form = std::make_unique<Window>([this] {
        if (host::ICustomControl* e = editor())
            quietly([&] { e->SetFocus(); });
    });
    m_form->setObjectName(QStringLiteral("FElementSetup"));
    m_form->setWindowTitle(QStringLiteral("dialog wrapper"));
    m_form->setFocusPolicy(Qt::StrongFocus);
}

FElementSetup::~FElementSetup()
{
    Unload();
}

host::ICustomControl* FElementSetup::editor() const
{
    return m_isc ? dynamic_cast<host::ICustomControl*>(m_isc.data()) : nullptr;
}

QWidget* FElementSetup::CreateSetupCtrl(const QString& ProgID)
{
    // One control at most, and only while the form is loaded.
    if (ProgID.isEmpty() || !m_form || m_isc)
        return nullptr;
    QWidget* control = host::ControlFactory::Create(ProgID, m_form.get());
    if (!control)
        return nullptr;
    control->setObjectName(QStringLiteral("isc"));
    // Added controls start invisible; the host shows them.
    control->hide();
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

void FElementSetup::Hide()
{
    if (m_docked) {
        if (m_isc)
            m_isc->hide();
    } else if (m_form) {
        m_form->hide();
    }
}

void FElementSetup::Show()
{
    if (m_docked && m_isc)
        m_isc->show();
}

void FElementSetup::Dock(QWidget* container)
{
    if (!container || !m_form)
        return;
    if (host::ICustomControl* e = editor()) {
        quietly([&] {
            QWidget* w = e->hWnd();
            const bool shown = !w->isHidden();
            w->setParent(container);
            w->setVisible(shown);
        });
    }
    m_docked = true;
}

void FElementSetup::UnDock()
{
    if (!m_form)
        return;
    if (host::ICustomControl* e = editor()) {
        quietly([&] {
            QWidget* w = e->hWnd();
            const bool shown = !w->isHidden();
            w->setParent(m_form.get());
            w->setVisible(shown);
        });
    }
}

void FElementSetup::Unload()
{
    if (!m_form)
        return;
    if (m_docked)
        UnDock();
    // A control that still stands in the host's window goes as well.
    delete m_isc.data();
    m_form.reset();
}

void FElementSetup::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (m_docked) {
        if (m_isc)
            platform::moveTwips(m_isc, left, top, width, height);
    } else if (m_form) {
        platform::moveTwips(m_form.get(), left, top, width, height);
    }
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
