// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_accessibility.h"

#include "shell/loading_overlay.h"
#include "shell/overlay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <utility>

namespace {

// A toast: a notification whose name is its text. Orca reads a
// notification as it shows; an alert only when it comes as a window of its own.
class ToastAccessible : public QAccessibleWidget
{
public:
    explicit ToastAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String("toast"))
        return new ToastAccessible(static_cast<QLabel *>(object));
    // The loading veil only dims; every other overlay is modal content.
    if (className == QLatin1String("Overlay") && !qobject_cast<LoadingVeil *>(object))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

namespace ShellAccessibility {

void install()
{
    static bool installed = false;
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&factory);
}

} // namespace ShellAccessibility
