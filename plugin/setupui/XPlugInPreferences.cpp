/*
 * Builds two tab pages from one table, each with a title, a help text and two option buttons, and
 * keeps the buttons in step with a settings object. Initialize takes that object and selects the
 * options it names. A click then goes the other way: the handler selects the option, writes its
 * index into the object and reports the change through the callback. While m_loading is set,
 * clicks are ignored, so selecting options from code neither writes nor reports.
 */
#include "plugin/setupui/XPlugInPreferences.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Graphics.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XOptionButtonEx.h"

#include <QLabel>
#include <QTabBar>

namespace plugin {

namespace {


// The texts of one tab, still untranslated. The position in the two-element arrays is the option's
// index, which is also the value written to the settings.
struct Page {
    const char* tab;
    const char* title;
    const char* help;
    const char* caption[2];
    const char* optionHelp[2];
    const char* picture[2];
};

// The order matters: the constructor treats page 0 as the overlay and every other page as the
// nomenclature. The member arrays also have two elements each, so another page needs changes there
// too.
const std::array<Page, 2> kPages = {{
    {"20262::Overlay", "20250::ZUR880 Patient Leads Overlay",
     "20251::Select the overlay that is used on your ZUR880. This will not affect the test names. Select another language in olvex "
     "preferences in order to change the test names accordingly.",
     {"20252::IEC Overlay", "20254::AAMI Overlay"},
     {"20253::Patient leads input displayed as on ZUR880 models with IEC terms. In order to get the correct terms, the appropriate "
      "language must be selected.",
      "20255::Patient leads input displayed as on ZUR880-USA. In order to get the correct terms, the language English US must be "
      "selected."},
     {"PREF:OVERLAY-IEC", "PREF:OVERLAY-AAMI"}},
    {"20263::Nomenclature", "20256::Module Nomenclature",
     "20257::Select the default set of module types that will be used with this installation of the ZUR880 plug-in. This setting can "
     "be altered when defining modules. Please note that this will alter how the safety tests are performed.",
     {"20258::IEC Terms", "20260::AAMI Terms"},
     {"20259::Uses module types as defined in IEC 60601.1 and performs applied parts tests in accordance with this standard.",
      "20261::Uses module types as defined in AAMI/NFPA-99 and performs applied parts tests in accordance with this standard."},
     {"PREF:TERMS-IEC", "PREF:TERMS-AAMI"}},
}};

}  // namespace

XPlugInPreferences::XPlugInPreferences(QWidget* parent) : QWidget(parent)
{
    m_loading = true;
    setObjectName(QStringLiteral("XPlugInPreferences"));
    setBackColour(this, platform::vbButtonFace);
    tbsTabStrip = new QTabBar(this);
    tbsTabStrip->setObjectName(QStringLiteral("tbsTabStrip"));
    tbsTabStrip->setFont(formFont(11));
    tbsTabStrip->setExpanding(false);
    tbsTabStrip->setDrawBase(true);
    for (std::size_t p = 0; p < kPages.size(); ++p) {
        const Page& page = kPages[p];
        // The first tab added becomes current and QTabBar signals it. The signal is connected only
        // after the loop, so the handler does not run while pages are still missing.
        tbsTabStrip->addTab(QString::fromLatin1(page.tab));
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("pboTabPage(%1)").arg(p));
        setBackColour(box, platform::vbButtonFace);
        pboTabPage[p] = box;
        lblTitle[p] = new QLabel(QString::fromLatin1(page.title), box);
        lblTitle[p]->setObjectName(QStringLiteral("lblTitle(%1)").arg(p));
        lblTitle[p]->setFont(formFont(13, true));
        platform::moveTwips(lblTitle[p], 120, 120, 7200, 300);
        lblHelpTxt[p] = new QLabel(QString::fromLatin1(page.help), box);
        lblHelpTxt[p]->setObjectName(QStringLiteral("lblHelpTxt(%1)").arg(p));
        lblHelpTxt[p]->setFont(formFont(11));
        lblHelpTxt[p]->setWordWrap(true);
        lblHelpTxt[p]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        platform::moveTwips(lblHelpTxt[p], 120, 480, 7200, 660);
        // A reference to the member array, so that the same loop body fills both pairs.
        auto& options = p == 0 ? xobOverlay : xobNomenclature;
        const char* arrayName = p == 0 ? "xobOverlay" : "xobNomenclature";
        for (int i = 0; i < 2; ++i) {
            auto* option = new XOptionButtonEx(box);
            option->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(arrayName)).arg(i));
            option->setCaption(QString::fromLatin1(page.caption[i]));
            option->setHelpText(QString::fromLatin1(page.optionHelp[i]));
            option->setPicture(LoadResPicture(QString::fromLatin1(page.picture[i])));
            // The options stand at 1260 and 2580; each is 1200 high, which leaves 120 twips
            // between them.
            platform::moveTwips(option, 120, 1260 + i * 1320, 7200, 1200);
            options[std::size_t(i)] = option;
            // The index is captured by value, since the loop variable is gone when a click
            // arrives.
            if (p == 0)
                connect(option, &XOptionButtonEx::Click, this, [this, i] { xobOverlay_Click(i); });
            else
                connect(option, &XOptionButtonEx::Click, this, [this, i] { xobNomenclature_Click(i); });
        }
    }
    // Whatever selects a tab, the mouse or the keys, shows its page.
    connect(tbsTabStrip, &QTabBar::currentChanged, this, &XPlugInPreferences::tbsTabStrip_Click);

    host::HostApp::TranslateControls(kZUR880, this);
    host::HostApp::TranslateTabStrip(kZUR880, tbsTabStrip);
    // The option buttons' texts are their own properties.
    for (auto* option : {xobOverlay[0], xobOverlay[1], xobNomenclature[0], xobNomenclature[1]}) {
        option->setCaption(translated(option->Caption()));
        option->setHelpText(translated(option->HelpText()));
    }
    m_loading = false;
    // Matches the initial m_currentPage of 0; tbsTabStrip_Click relies on that member to know
    // which page to hide.
    pboTabPage[1]->hide();
    pboTabPage[0]->raise();
    resize(platform::twipsToPixels(7800), platform::twipsToPixels(4500));
}

void XPlugInPreferences::Initialize(const QVariant& data)
{
    // Selecting an option from code raises Click as well. Without the flag, loading would write
    // the values back and report a change that nobody made.
    m_loading = true;
    quietly([&] {
        m_setup = host::objectFrom<CPlugInSetup>(data);
        // Without a settings object the options keep their state, and the click handlers return at
        // once until another Initialize supplies one.
        if (m_setup) {
            SetOverlay(m_setup->Overlay());
            SetNomenclature(m_setup->Nomenclature());
        }
    });
    m_loading = false;
}

void XPlugInPreferences::SetFocus()
{
    tbsTabStrip->setFocus();
}

void XPlugInPreferences::NotifyChange()
{
    // The callback is null until the host has set one.
    if (m_callBack && !m_loading)
        quietly([&] { m_callBack->RaiseEvent(QStringLiteral("Change"), {}); });
}

void XPlugInPreferences::SetOverlay(int Index)
{
    // The buttons do not exclude each other, so each one is set: index 1 clears the first and
    // selects the second. An index other than 0 or 1 clears both.
    for (int i = 0; i < int(xobOverlay.size()); ++i)
        xobOverlay[std::size_t(i)]->setValue(i == Index);
}

void XPlugInPreferences::SetNomenclature(int Index)
{
    for (int i = 0; i < int(xobNomenclature.size()); ++i)
        xobNomenclature[std::size_t(i)]->setValue(i == Index);
}

void XPlugInPreferences::xobOverlay_Click(int Index)
{
    if (m_loading || !m_setup)
        return;
    // The clicked option is already selected, so this only clears its neighbour. It raises no
    // further Click, which would lead back into this handler.
    SetOverlay(Index);
    // Written before the report, so that a host which reads the object on "Change" finds the new
    // value. A click on the selected option writes and reports again.
    m_setup->setOverlay(Index);
    NotifyChange();
}

void XPlugInPreferences::xobNomenclature_Click(int Index)
{
    // Works like the overlay handler, on the other pair and the other setting.
    if (m_loading || !m_setup)
        return;
    SetNomenclature(Index);
    m_setup->setNomenclature(Index);
    NotifyChange();
}

void XPlugInPreferences::tbsTabStrip_Click(int index)
{
    // QTabBar signals -1 when no tab is current. The page already shown must be left out too,
    // because the steps below would show it and then hide it.
    if (index < 0 || index >= int(pboTabPage.size()) || index == m_currentPage)
        return;
    pboTabPage[std::size_t(index)]->show();
    pboTabPage[std::size_t(index)]->raise();
    pboTabPage[std::size_t(m_currentPage)]->hide();
    // Set last, since the line above still needs the old page.
    m_currentPage = index;
}

void XPlugInPreferences::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect size = platform::twipsGeometry(this);
    // The tab bar fills the whole widget, and the pages lie over it because they were created
    // later.
    platform::moveTwips(tbsTabStrip, 0, 0, size.width(), size.height());
    // The client area is the strip below its tabs.
    const int tabs = platform::pixelsToTwips(tbsTabStrip->sizeHint().height());
    // The height comes from the size hint, as the bar itself is as high as the widget. With tabs
    // 360 twips high, a widget of 7800 by 4500 gives pages at 90, 450 that measure 7620 by 3960.
    const QRect client(0, tabs, size.width(), size.height() - tabs);
    for (QWidget* page : pboTabPage)
        platform::moveTwips(page, client.x() + 90, client.y() + 90, client.width() - 180, client.height() - 180);
}

}  // namespace plugin
