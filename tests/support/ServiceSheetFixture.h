#pragma once

// The service-sheet screens as a signed-in technician meets them: the services home in front of
// the side menu, the form opened from it, and a small "/Servicio" tree to look companies up in.

#include "AccountFixture.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "servicesheet/form/ScrollServiceViewController.h"
#include "servicesheet/home/ServicioViewController.h"
#include "servicesheet/model/InProgressSheet.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace sheettest {

using namespace platform;
using namespace platform::cloud;

// The services home in front, as the side menu's "Servicios" row shows it.
inline ServicioViewController *openHome(shelltest::App &app)
{
    app.reveal->pushFrontViewController(
        app.board.instantiateViewController(QLatin1String(servicesheetscreens::servicio)), false);
    return app.waitFor<ServicioViewController>();
}

// The form the home opened: pushed over it, or presented by it.
inline ScrollServiceViewController *shownForm(shelltest::App &app, ServicioViewController *home)
{
    if (auto *presented = qobject_cast<ScrollServiceViewController *>(home->presentedViewController()))
        return presented->appearanceState() == ViewController::AppearanceState::Appeared ? presented
                                                                                         : nullptr;
    auto *pushed = app.frontAs<ScrollServiceViewController>();
    return pushed && pushed->appearanceState() == ViewController::AppearanceState::Appeared ? pushed
                                                                                            : nullptr;
}

inline void press(QWidget *screen, const char *objectName)
{
    auto *button = screen->findChild<QAbstractButton *>(QLatin1String(objectName));
    QVERIFY2(button, objectName);
    QVERIFY2(button->isVisible(), objectName);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The form in front of the side menu, appeared.
inline ScrollServiceViewController *openForm(shelltest::App &app)
{
    return accounttest::openInFront<ScrollServiceViewController>(app, servicesheetscreens::scrollService);
}

inline QVariantMap company(const QString &direccion, const QVariantMap &equipos)
{
    return { { QStringLiteral("Informacion"),
                 QVariantMap { { QStringLiteral("Direccion"), direccion },
                     { QStringLiteral("Estado"), QStringLiteral("Jalisco") },
                     { QStringLiteral("Ciudad"), QStringLiteral("Guadalajara") },
                     { QStringLiteral("Telefono"), QStringLiteral("3312345678") },
                     { QStringLiteral("Celular"), 3311 }, // not text: shows empty
                     { QStringLiteral("Correo"), QStringLiteral("compras@acme.mx") } } },
        { QStringLiteral("Equipos"), equipos } };
}

inline QVariantMap equipment(const QString &marca, const QString &modelo, const QString &equipo)
{
    return { { QStringLiteral("Marca"), marca }, { QStringLiteral("Modelo"), modelo },
        { QStringLiteral("Equipo"), equipo },
        { QStringLiteral("Servicios"),
            QVariantMap { { QStringLiteral("JP0001"),
                QVariantMap { { QStringLiteral("ID"), QStringLiteral("t1") } } } } } };
}

// Two companies, one with a "." in its name (kept under ":").
inline bool seedServicio()
{
    const QVariantMap tree {
        { QStringLiteral("Acme S:A:"),
            company(QStringLiteral("Av. Juárez 12"),
                { { QStringLiteral("S-100"),
                      equipment(QStringLiteral("Frío Max"), QStringLiteral("FM-2"),
                          QStringLiteral("Refrigerador")) },
                    { QStringLiteral("S-200"),
                        equipment(
                            QStringLiteral("Lab"), QStringLiteral("L9"), QStringLiteral("Centrífuga")) } }) },
        { QStringLiteral("Beta"),
            company(QStringLiteral("Calle 5"),
                { { QStringLiteral("B-1"),
                    equipment(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")) } }) },
    };
    return accounttest::put(QStringLiteral("/Servicio"), tree);
}

// Types text key by key, accented letters included (which QTest::keyClicks cannot send).
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

inline QString stored(const QString &key)
{
    return accounttest::key(key);
}

// A Boolean key as "true" or "false", or "<absent>".
inline QString flag(const QString &key)
{
    if (!UserDefaults::standard().contains(key))
        return QStringLiteral("<absent>");
    const std::optional<bool> on = UserDefaults::standard().boolValue(key);
    return !on ? QStringLiteral("<not a Boolean>") : *on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace sheettest
