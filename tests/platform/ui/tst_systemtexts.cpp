#include "NuvTest.h"

#include "platform/app/Localization.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/PhoneWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>

using platform::PhoneWindow;

namespace {

// The menu's entries as a person reads them: no mnemonic marks, no shortcut column.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return texts;
}

} // namespace

// Qt's own texts (what a text field's context menu offers) are Spanish like the rest of the
// application, and the menus stay inside the phone window.
class TestSystemTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(platform::Localization::install(), "Qt's Spanish translation (qtbase_es.qm) is missing");
        QCOMPARE(QLocale().language(), QLocale::Spanish);
    }

    void textContextMenusReadSpanish_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << QStringLiteral("line");
        QTest::newRow("floating-label field") << QStringLiteral("floating");
        QTest::newRow("text edit") << QStringLiteral("text");
        QTest::newRow("plain text edit") << QStringLiteral("plain");
    }
    void textContextMenusReadSpanish()
    {
        QFETCH(QString, kind);
        PhoneWindow window;
        QWidget *editor = nullptr;
        if (kind == QLatin1String("line"))
            editor = new QLineEdit(QStringLiteral("Acme"), window.contentArea());
        else if (kind == QLatin1String("floating"))
            editor = new platform::FloatingLabelTextField(window.contentArea());
        else if (kind == QLatin1String("text"))
            editor = new QTextEdit(QStringLiteral("Falla"), window.contentArea());
        else
            editor = new QPlainTextEdit(QStringLiteral("Falla"), window.contentArea());
        // At the right edge, where a menu opened at the finger would stick out of the phone.
        editor->setGeometry(window.contentArea()->width() - 120, 300, 110, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A scrolled text view takes the finger's menu request in its viewport.
        auto *scrolled = qobject_cast<QAbstractScrollArea *>(editor);
        QWidget *target = scrolled ? scrolled->viewport() : editor;
        const QPoint at(target->width() - 4, target->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QMetaObject::invokeMethod(
            target, [&] { QCoreApplication::sendEvent(target, &event); }, Qt::QueuedConnection);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());

        const QStringList texts = entryTexts(menu);
        // No keyboard shortcut column: a phone has no keyboard shortcuts, and it widens the menu.
        for (const QAction *action : menu->actions())
            QVERIFY2(!action->text().contains(QLatin1Char('\t')), qPrintable(action->text()));
        for (const QString &spanish :
            { QStringLiteral("Deshacer"), QStringLiteral("Rehacer"), QStringLiteral("Cortar"),
                QStringLiteral("Copiar"), QStringLiteral("Pegar"), QStringLiteral("Seleccionar todo") })
            QVERIFY2(texts.contains(spanish), qPrintable(texts.join(QLatin1String(", "))));
        for (const QString &english : { QStringLiteral("Undo"), QStringLiteral("Copy"),
                 QStringLiteral("Paste"), QStringLiteral("Select All") })
            QVERIFY2(!texts.contains(english), qPrintable(english));

        const QRect phone(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY2(phone.contains(menu->geometry()),
            qPrintable(QStringLiteral("menu %1,%2 %3x%4 outside the phone %5,%6 %7x%8")
                           .arg(menu->x())
                           .arg(menu->y())
                           .arg(menu->width())
                           .arg(menu->height())
                           .arg(phone.x())
                           .arg(phone.y())
                           .arg(phone.width())
                           .arg(phone.height())));
        menu->close();
    }
};

NUV_TEST_MAIN(TestSystemTexts)
#include "tst_systemtexts.moc"
