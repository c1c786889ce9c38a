#include "plugin/run/MGlobalTestGuide.h"

#include <QPointer>
#include <QWidget>

namespace plugin::MGlobalTestGuide {

namespace {
QPointer<QWidget> g_guide;
}

QWidget* TestGuide()
{
    return g_guide.data();
}

void SetTestGuide(QWidget* guide)
{
    g_guide = guide;
}

}  // namespace plugin::MGlobalTestGuide
