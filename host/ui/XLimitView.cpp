/*
 * Lets the operator pick a standard from a list and edit the upper and lower bounds of its limits
 * in a grid. Initialize fills the list from the limit data, selectStandard hands the chosen
 * standard to the table model, and the model reads and writes that standard's limits directly. A
 * successful write emits changed, which reportChange forwards to the callback as a Change event.
 * Calls into the data objects run inside ignoreErrors, so a failing one leaves cells or lists
 * empty or shorter. Positions are in twips and are worked out again on each resize.
 */
#include "host/ui/XLimitView.h"

#include "host/HostUtils.h"
#include "platform/Error.h"
#include "platform/Graphics.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <cmath>
#include <vector>

namespace host {

namespace {

// One row of the grid. The key finds the limit in the standard; caption and unit are only shown.
struct KeyRow {
    QString key;
    QString caption;
    QString unit;
};

// Any column but the upper one gives the lower bound, so callers must first rule out the caption
// and unit columns.
int boundOf(int column)
{
    return column == XLimitView::ColUpper ? LimitUpper : LimitLower;
}

bool isBound(int column)
{
    return column == XLimitView::ColUpper || column == XLimitView::ColLower;
}

}  // namespace

// Nothing read from the standard is cached: rows and limits are looked up again on each call.
// Whoever changes keys, standard or locked must have the model reset, or the view keeps stale rows
// and flags.
class LimitTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows().size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // One title per section, so the array must be as long as columnCount says.
        static const char* const titles[] = {"Limit", "Upper limit", "Lower limit", "Unit"};
        return QString::fromLatin1(titles[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // rows() builds a new list here, and the index must still lie within it.
        const KeyRow row = rows()[std::size_t(index.row())];
        const int column = index.column();
        if (column == XLimitView::ColCaption)
            return role == Qt::DisplayRole ? QVariant(row.caption) : QVariant();
        if (column == XLimitView::ColUnit)
            return role == Qt::DisplayRole ? QVariant(row.unit) : QVariant();
        // An announced key may be absent from the chosen standard. Its row then keeps caption and
        // unit, but the bounds stay blank and flags() makes them uneditable.
        const StandardLimitPtr limit = limitOf(row.key);
        if (!limit)
            return {};
        const int bound = boundOf(column);
        double value = 0;
        bool enabled = false;
        // Both values are read before the role is looked at, so a failed read leaves the whole
        // cell empty, without a check box.
        if (!platform::ignoreErrors([&] {
                value = limit->LimitValue(bound);
                enabled = limit->LimitEnabled(bound);
            }))
            return {};
        switch (role) {
        case Qt::CheckStateRole: return enabled ? Qt::Checked : Qt::Unchecked;
        // A bound that is switched off shows no number, but its editor still opens with the stored
        // value.
        case Qt::DisplayRole: return enabled ? HostUtils::ToText(value) : QString();
        case Qt::EditRole: return HostUtils::ToText(value);
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!index.isValid() || !isBound(index.column()) || !limitOf(rows()[std::size_t(index.row())].key))
            return f;
        if (!locked)
            f |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Repeats the rules of flags(), since setData can also be called without going through the
        // view.
        if (locked || !index.isValid() || !isBound(index.column()))
            return false;
        const StandardLimitPtr limit = limitOf(rows()[std::size_t(index.row())].key);
        if (!limit)
            return false;
        const int bound = boundOf(index.column());
        bool written = false;
        platform::ignoreErrors([&] {
            if (role == Qt::CheckStateRole) {
                const bool enabled = value.toInt() == Qt::Checked;
                // A tick that changes nothing is not written and raises no event.
                if (enabled != limit->LimitEnabled(bound)) {
                    limit->setLimitEnabled(bound, enabled);
                    written = true;
                }
            } else if (role == Qt::EditRole) {
                QString text = value.toString().trimmed();
                // A decimal comma is accepted: "1,5" becomes 1.5. A thousands separator is not:
                // "1.000,5" becomes "1.000.5", which is no number, and the old value stays.
                text.replace(QLatin1Char(','), QLatin1Char('.'));
                bool number = false;
                const double v = text.toDouble(&number);
                if (!number || !std::isfinite(v))
                    return;
                // A value typed into a bound means that bound.
                if (v != limit->LimitValue(bound) || !limit->LimitEnabled(bound)) {
                    // Also reached with an unchanged number while the bound is off: if 5 is stored
                    // but disabled, entering 5 again switches it on.
                    limit->setLimitValue(bound, v);
                    limit->setLimitEnabled(bound, true);
                    written = true;
                }
            }
        });
        // Signals are sent only after a completed write and outside ignoreErrors. An error on the
        // way leaves written false, so nothing is announced.
        if (written) {
            emit dataChanged(index, index);
            emit changed();
        }
        return written;
    }

    void show(const StandardPtr& s)
    {
        beginResetModel();
        // Exchanged between begin and end of the reset, because another standard may bring another
        // number of rows.
        standard = s;
        endResetModel();
    }
    // For changes to keys or locked, made by the caller beforehand: attached views read rows and
    // flags again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // The rows: the announced keys, or else the standard's own limits.
    std::vector<KeyRow> rows() const
    {
        // A single announced key is enough to hide the limits that were not announced.
        if (!keys.empty())
            return keys;
        std::vector<KeyRow> out;
        // An error partway keeps the rows gathered so far.
        platform::ignoreErrors([&] {
            if (!standard)
                return;
            const StandardLimitsPtr limits = standard->Limits();
            for (int32_t i = 1; i <= limits->Count(); ++i) {
                const StandardLimitPtr l = limits->Item(i);
                // Without an announced caption the key serves as its own caption.
                out.push_back({l->Key(), l->Key(), l->Unit()});
            }
        });
        return out;
    }

    // Gives the first limit with this key, or null when there is no standard, no match or an error
    // before one is found.
    StandardLimitPtr limitOf(const QString& key) const
    {
        StandardLimitPtr found;
        platform::ignoreErrors([&] {
            if (!standard)
                return;
            const StandardLimitsPtr limits = standard->Limits();
            for (int32_t i = 1; i <= limits->Count() && !found; ++i)
                if (limits->Item(i)->Key() == key)
                    found = limits->Item(i);
        });
        return found;
    }

    // Empty means that the standard's own limits are listed.
    std::vector<KeyRow> keys;
    StandardPtr standard;
    // Copy of the view's m_locked, kept equal by setLocked.
    bool locked = false;

signals:
    void changed();
};

XLimitView::XLimitView(QWidget* parent) : QWidget(parent), m_model(new LimitTableModel(this))
{
    setObjectName(QStringLiteral("XLimitView"));
    lblStandards = new QLabel(QStringLiteral("Standards"), this);
    lblStandards->setObjectName(QStringLiteral("lblStandards"));
    lstStandards = new QListWidget(this);
    lstStandards->setObjectName(QStringLiteral("lstStandards"));
    lblLimits = new QLabel(QStringLiteral("Limits"), this);
    lblLimits->setObjectName(QStringLiteral("lblLimits"));
    grdLimits = new QTableView(this);
    grdLimits->setObjectName(QStringLiteral("grdLimits"));
    // Must come before layOut, which sets column widths: the header has no sections until it has a
    // model.
    grdLimits->setModel(m_model);
    grdLimits->verticalHeader()->hide();
    // A twip is 1/1440 inch, so 300 twips are 20 pixels at 96 dpi.
    grdLimits->verticalHeader()->setDefaultSectionSize(platform::twipsToPixels(300));
    grdLimits->horizontalHeader()->setMinimumSectionSize(30);
    // No scroll bar is needed because layOut divides the grid's width among the columns.
    grdLimits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdLimits->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLimits->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    grdLimits->setTabKeyNavigation(false);
    connect(lstStandards, &QListWidget::currentRowChanged, this, &XLimitView::selectStandard);
    connect(m_model, &LimitTableModel::changed, this, &XLimitView::reportChange);
    resize(platform::twipsToPixels(7200), platform::twipsToPixels(3600));
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    layOut();
}

XLimitView::~XLimitView() = default;

// The maker creates a new view as a child of the parent it is given, so Qt deletes the view with
// that parent.
ControlFactory::Maker XLimitView::Register()
{
    return ControlFactory::Register(QString::fromLatin1(ProgID), [](QWidget* parent) { return new XLimitView(parent); });
}

// Rows appear in the order of the calls, before or after Initialize. Keys are not compared, so
// adding one twice gives two rows for the same limit.
void XLimitView::AddKey(const QString& key, const QString& caption, const QString& unit, const QString&)
{
    m_model->keys.push_back({key, caption, unit});
    m_model->reset();
}

// Only the grid is locked; the operator can still switch between standards.
void XLimitView::setLocked(bool locked)
{
    m_locked = locked;
    m_model->locked = locked;
    // Resetting the model also drops an edit begun: it is not written.
    m_model->reset();
}

void XLimitView::Initialize(const QVariant& data)
{
    m_data = objectFrom<ILimitData>(data);
    // Clearing, filling and selecting would each be able to emit currentRowChanged and run
    // selectStandard on a half-filled list. The signals stay blocked to the end of the function,
    // and selectStandard is called once by hand instead.
    const QSignalBlocker quiet(lstStandards);
    lstStandards->clear();
    StandardSetPtr standards;
    platform::ignoreErrors([&] {
        if (m_data)
            standards = m_data->Standards();
    });
    // An error ends the filling but keeps the names already added. As no item is skipped, list row
    // r still stands for Item(r + 1).
    platform::ignoreErrors([&] {
        for (int32_t i = 1; standards && i <= standards->Count(); ++i) {
            const StandardPtr s = standards->Item(i);
            lstStandards->addItem(s->Name().isEmpty() ? s->Identifier() : s->Name());
        }
    });
    lstStandards->setCurrentRow(lstStandards->count() > 0 ? 0 : -1);
    // Also called for row -1, so that an empty list clears the standard shown before.
    selectStandard(lstStandards->currentRow());
}

StandardPtr XLimitView::currentStandard() const
{
    return m_model->standard;
}

// Fetches the standard from the data again: row 2 is Item(3). With no row, no data or an error the
// model gets null and the heading loses its name.
void XLimitView::selectStandard(int row)
{
    StandardPtr standard;
    platform::ignoreErrors([&] {
        if (m_data && row >= 0 && m_data->Standards())
            standard = m_data->Standards()->Item(row + 1);
    });
    m_model->show(standard);
    // The list item is used only when a standard was found, which implies a row of at least 0.
    lblLimits->setText(standard ? QStringLiteral("Limits of %1").arg(lstStandards->item(row)->text()) : QStringLiteral("Limits"));
}

void XLimitView::SetFocus()
{
    lstStandards->setFocus();
}

// Runs after each written tick or value. The callback may be null, and an error in its handler is
// dropped here so that it does not travel back into Qt's event handling.
void XLimitView::reportChange()
{
    if (m_callBack)
        platform::ignoreErrors([&] { m_callBack->RaiseEvent(QStringLiteral("Change"), {}); });
}

void XLimitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void XLimitView::layOut()
{
    const QRect size = platform::twipsGeometry(this);
    // Below 4800 by 1800 twips the layout stops shrinking and is cut off at the edges, which keeps
    // the computed widths and heights positive.
    const int W = std::max(size.width(), 4800);
    const int H = std::max(size.height(), 1800);
    constexpr int margin = 120, listWidth = 2400, label = 255;
    platform::moveTwips(lblStandards, margin, margin, listWidth, label);
    platform::moveTwips(lstStandards, margin, margin + label, listWidth, H - 2 * margin - label);
    // The grid starts at 120 + 2400 + 120 = 2640. At the initial size of 7200 by 3600 it is 4440
    // wide and 3105 high.
    const int right = margin + listWidth + margin;
    platform::moveTwips(lblLimits, right, margin, W - right - margin, label);
    platform::moveTwips(grdLimits, right, margin + label, W - right - margin, H - 2 * margin - label);
    // 60 twips are held back from the columns. The shares 3/10, 1/4, 1/4 and 1/5 add up to the
    // whole: 4380 gives 1314, 1095, 1095 and 876. Division rounds down, so their sum in twips
    // cannot exceed the width; a changed share must be balanced by another.
    const int columns = W - right - margin - 60;
    grdLimits->setColumnWidth(ColCaption, platform::twipsToPixels(columns * 3 / 10));
    grdLimits->setColumnWidth(ColUpper, platform::twipsToPixels(columns / 4));
    grdLimits->setColumnWidth(ColLower, platform::twipsToPixels(columns / 4));
    grdLimits->setColumnWidth(ColUnit, platform::twipsToPixels(columns / 5));
}

}  // namespace host

#include "XLimitView.moc"
