/*
 * Exercises AlertView as a modal card laid over a window: what it displays, the order of its
 * buttons, how it is pressed, how it covers and blocks the widgets under it, how alerts stack, and
 * when an alert frees itself. Each case builds a Screen, shows one or more alerts on it and closes
 * them through pressButton, a real tap or dismiss. cleanup then flushes deferred deletes and
 * checks that no alert is left visible, so every case must close what it opens. pressButton
 * returns false whenever a person could not have pressed the button, and several cases rely on
 * that.
 */
#include "NuvTest.h"

#include "ShownWhole.h"

#include "platform/ui/AlertButton.h"
#include "platform/ui/AlertView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using namespace platform;

// A phone-sized window with a button and a field underneath, to see what the alert lets through.
struct Screen
{
    // The window is shown and made active so that clicks sent to its window handle reach it before
    // any case begins.
    Screen()
    {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        auto *column = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        below = new QPushButton(QStringLiteral("Debajo"), window.get());
        column->addWidget(field);
        column->addWidget(below);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Maps the widget's centre into window coordinates, which tap needs because it clicks the
    // window rather than the widget.
    QPoint centreOf(QWidget *w) const { return w->mapTo(window.get(), w->rect().center()); }
    // Clicks the window at the widget's position, so whatever lies on top there, such as an alert
    // overlay, receives the click; QTest::mouseClick on the widget itself would bypass the
    // overlay.
    void tap(QWidget *w) const { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreOf(w)); }

    // Owns the window; the field and the button are its children and are deleted with it.
    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QPushButton *below = nullptr;
};

class TestAlertView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Alerts delete themselves later; let that happen between cases.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A case that leaves an alert on screen fails here.
        QVERIFY(!AlertView::visible());
    }

    void showsWhatItWasGiven()
    {
        Screen s;
        auto *alert
            = new AlertView("Sin internet", "No es posible establecer conexión con el servidor", "sync_doc");
        alert->addButton("Ok");
        alert->show(s.window.get());
        // Asked without a widget, visible() finds the same alert as when asked for this window.
        QCOMPARE(AlertView::visible(s.window.get()), alert);
        QCOMPARE(AlertView::visible(), alert);
        QCOMPARE(alert->title(), QString("Sin internet"));
        QCOMPARE(alert->description(), QString("No es posible establecer conexión con el servidor"));
        QCOMPARE(alert->imageName(), QString("sync_doc"));
        QCOMPARE(alert->findChild<QLabel *>("alertTitle")->text(), QString("Sin internet"));
        QVERIFY(alert->findChild<QLabel *>("alertTitle")->font().bold());
        QVERIFY(alert->findChild<QLabel *>("alertImage")->isVisible());
        // Pressing the only button closes the alert, so cleanup finds none visible.
        QVERIFY(alert->pressButton("Ok"));
    }

    // An address or a label wider than the card is read whole, wrapped inside the card: in the
    // title ("Correo enviado a ...") as in the description ("Hemos enviado un correo a ...").
    void longAddressesAreShownWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        const QString address
            = QStringLiteral("coordinacion.mantenimiento@hospitalcentraldelnoroeste.example.mx");
        QTest::newRow("in the title") << QStringLiteral("Correo enviado a ") + address
                                      << QStringLiteral("Echa un vistazo a tu bandeja de entrada.");
        QTest::newRow("in the description") << QStringLiteral("Verifica tu correo")
                                            << QStringLiteral("Hemos enviado un correo a ") + address
                + QStringLiteral(" para verificar tu cuenta.");
    }
    void longAddressesAreShownWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        Screen s;
        auto *alert = new AlertView(title, description, "Check_256");
        alert->addButton("OK");
        alert->show(s.window.get());
        // Both labels are checked in every row, so the long text must not crowd out the short one
        // in the other label either.
        for (const char *name : { "alertTitle", "alertDescription" }) {
            QLabel *label = alert->findChild<QLabel *>(name);
            // QTRY retries while the layout settles; notShownWhole is empty once the label is read
            // whole, and otherwise its text becomes the failure message.
            QTRY_VERIFY2(nuvtest::notShownWhole(label).isEmpty(), qPrintable(nuvtest::notShownWhole(label)));
        }
        QVERIFY(alert->pressButton("OK"));
    }

    void buttonsKeepTheirOrder_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("one") << QStringList { "Entendido" } << false;
        QTest::newRow("two side by side") << QStringList { "Sí", "No" } << false;
        QTest::newRow("three stacked")
            << QStringList { "Visualizar imágenes", "Elegir de nuevo", "Cancelar" } << true;
    }
    void buttonsKeepTheirOrder()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, stacked);
        Screen s;
        auto *alert
            = new AlertView("¿Qúe acción desea realizar?", "Ya existen imágenes seleccionadas", "Cam1xy");
        // Every button gets the same second argument, so the order checked below can only come
        // from the order of the addButton calls.
        for (const QString &t : titles)
            alert->addButton(t, 1);
        alert->show(s.window.get());
        QCOMPARE(alert->buttonTitles(), titles);
        const QList<AlertButton *> buttons = alert->buttons();
        // With one button the loop checks only name and visibility; with two, each must start
        // right of the previous one at the same top; with three, each top must lie below the
        // previous bottom.
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->accessibleName(), titles[i]);
            QVERIFY(buttons[i]->isVisible());
            if (i == 0)
                continue;
            const QRect prev = buttons[i - 1]->geometry(), cur = buttons[i]->geometry();
            if (stacked)
                QVERIFY2(cur.top() > prev.bottom(), "each button under the one added before");
            else
                QVERIFY2(cur.left() > prev.right() && cur.top() == prev.top(), "side by side, in order");
        }
        // Closed with dismiss rather than a press, leaving nothing for cleanup to find.
        alert->dismiss(false);
    }

    void pressClosesFirstThenRunsHandler()
    {
        Screen s;
        // Held in a QPointer so the test can see the alert delete itself after it closes.
        QPointer<AlertView> first = new AlertView("Advertencia", "¿Seguro?", "Wrong_pen1xy");
        QPointer<AlertView> second;
        bool sawNoAlert = false;
        first->addButton("No");
        // The handler notes whether the first alert was already gone from the window when it ran,
        // then opens a second alert from inside the handler.
        first->addButton("¡Seguro!", 0, [&] {
            sawNoAlert = AlertView::visible(s.window.get()) == nullptr && !first->isShown();
            second = new AlertView("Sin internet", "Los archivos se guardarán localmente", "conexion_nube");
            second->addButton("Ok");
            second->show(s.window.get());
        });
        QSignalSpy closed(first.data(), &AlertView::closed);
        first->show(s.window.get());
        QVERIFY(first->pressButton("¡Seguro!"));
        QVERIFY(sawNoAlert);
        QCOMPARE(closed.count(), 1);
        // The alert opened in the handler survives the first one's closing and is now the visible
        // one.
        QVERIFY(second);
        QCOMPARE(AlertView::visible(s.window.get()), second.data());
        QTRY_VERIFY(!first); // an alert without owner frees itself once closed
        QVERIFY(second->pressButton("Ok"));
    }

    void handlerRunsOnRealTap()
    {
        Screen s;
        int ran = 0;
        auto *alert = new AlertView("¿Quién eres?", "Inicia sesión para continuar", "problem");
        alert->addButton("Entendido", 0, [&] { ++ran; });
        alert->show(s.window.get());
        // A real mouse click through the window at the button's centre, not pressButton, so the
        // handler must run from the overlay's own input handling.
        s.tap(alert->buttons().first());
        QCOMPARE(ran, 1);
        QVERIFY(!AlertView::visible());
    }

    void refusesWhatAPersonCouldNotPress()
    {
        Screen s;
        int ran = 0;
        // Parented to the window, so it stays alive after closing and the last press can still be
        // put to it.
        QPointer<AlertView> alert = new AlertView(
            "Información del cliente", "Nombre del cliente", "social-normal", 1, s.window.get());
        AlertButton *firmar = alert->addButton("Firmar", 1, [&] { ++ran; });
        QVERIFY(!alert->pressButton("Firmar")); // not shown yet
        alert->show(s.window.get());
        // No button has this title.
        QVERIFY(!alert->pressButton("Aceptar"));
        firmar->setEnabled(false);
        // A disabled button is refused too; refusals neither run the handler nor close the alert.
        QVERIFY(!alert->pressButton("Firmar"));
        QCOMPARE(ran, 0);
        QVERIFY(alert->isShown());
        firmar->setEnabled(true);
        QVERIFY(alert->pressButton("Firmar"));
        QVERIFY(!alert->pressButton("Firmar")); // closed now
        QCOMPARE(ran, 1);
    }

    void coversTheWindowAndBlocksWhatIsBelow()
    {
        Screen s;
        QSignalSpy belowClicks(s.below, &QPushButton::clicked);
        s.field->setFocus();
        auto *alert = new AlertView("Eliminar", "¿Desea eliminar el envío?", "conexion_nube");
        alert->addButton("Sí");
        alert->addButton("No");
        // Shown from the button rather than the window, yet the alert attaches to the top-level
        // window, as the next two checks require.
        alert->show(s.below);
        QCOMPARE(alert->parentWidget(), s.window.get());
        QCOMPARE(alert->geometry(), s.window->rect());

        s.tap(s.below); // lands on the overlay
        QTest::mouseClick(s.below, Qt::LeftButton); // sent straight to the widget
        // Keys sent straight to the field must be ignored as well while the alert is up.
        QTest::keyClicks(s.field, "abc");
        QCOMPARE(belowClicks.count(), 0);
        QCOMPARE(s.field->text(), QString());
        QVERIFY(!s.field->hasFocus());
        // QTRY because focus may move later; it may land on the alert or on any child of it, such
        // as a button.
        QTRY_VERIFY(QApplication::focusWidget() == alert || alert->isAncestorOf(QApplication::focusWidget()));

        // Turned to landscape: the overlay follows the window's new size and the card stays inside
        // it, centred horizontally.
        s.window->resize(844, 390);
        QCOMPARE(alert->geometry(), s.window->rect());
        const QRect card = alert->findChild<QFrame *>("alertCard")->geometry();
        QVERIFY(alert->rect().contains(card));
        QCOMPARE(card.center().x(), alert->rect().center().x());

        QVERIFY(alert->pressButton("No"));
        QVERIFY(s.field->hasFocus()); // focus goes back where it was
        // With the alert gone, the same tap reaches the button, which shows the earlier zero count
        // came from the overlay.
        s.tap(s.below);
        QCOMPARE(belowClicks.count(), 1);
    }

    void alertsStackTopOneIsVisible()
    {
        Screen s;
        auto *lower = new AlertView("Primera", "", "problem");
        lower->addButton("Ok");
        auto *upper = new AlertView("Segunda", "", "cancel");
        upper->addButton("Ok");
        lower->show(s.window.get());
        upper->show(s.window.get());
        QCOMPARE(AlertView::visible(s.window.get()), upper);
        // Sent straight to the lower alert's button, yet refused while another alert is over it.
        QTest::mouseClick(lower->buttons().first(), Qt::LeftButton); // under the upper alert
        QVERIFY(lower->isShown());
        QCOMPARE(AlertView::visible(s.window.get()), upper);
        // Closing the upper alert makes the lower one visible again: alerts stack per window.
        QVERIFY(upper->pressButton("Ok"));
        QCOMPARE(AlertView::visible(s.window.get()), lower);
        QVERIFY(lower->pressButton("Ok"));
        QVERIFY(!AlertView::visible(s.window.get()));
    }

    void textFieldsAndAKeptAlert()
    {
        Screen s;
        // A plain QObject owner: an owned alert is not freed when it closes, only when its owner
        // goes.
        auto owner = std::make_unique<QObject>();
        QPointer<AlertView> prompt
            = new AlertView("Información del cliente", "Nombre del cliente", "social-normal", 1, owner.get());
        QLineEdit *configured = nullptr;
        // The configure callback runs within addTextField on the very field it returns, as the
        // next check shows.
        QLineEdit *field = prompt->addTextField([&](QLineEdit *f) {
            configured = f;
            f->setPlaceholderText("...");
        });
        QCOMPARE(configured, field);
        QString typed;
        // The handler reads the field, so the text typed must still be there when the press runs
        // it.
        prompt->addButton("Firmar", 1, [&] { typed = prompt->textFields().first()->text(); });
        prompt->show(s.window.get());
        // The first text field takes focus when the alert is shown.
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, "Ana Lopez");
        QVERIFY(prompt->pressButton("Firmar"));
        QCOMPARE(typed, QString("Ana Lopez"));
        // Flushing deferred deletes here means a self-freeing alert would already be gone before
        // the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(prompt, "an owned alert is kept after closing");

        // A closed, kept alert can gain another field and be shown again.
        prompt->addTextField();
        prompt->show(s.window.get());
        QCOMPARE(AlertView::visible(), prompt.data());
        QCOMPARE(prompt->textFields().size(), 2);
        // Deleting the owner takes the shown alert with it, and it stops counting as visible.
        owner.reset();
        QTRY_VERIFY(!prompt);
        QVERIFY(!AlertView::visible());
    }

    void goesAwayWithItsPresenterWithoutRunningHandlers()
    {
        Screen s;
        // A child screen presents the alert; deleting it while the alert is up must remove the
        // alert without running its button's handler.
        auto *screen = new QWidget(s.window.get());
        int ran = 0;
        QPointer<AlertView> alert = new AlertView("Nuevo QR encontrado", "¿Desea registarlo?", "QrAlert1xy");
        alert->addButton("Sí", 0, [&] { ++ran; });
        alert->show(screen);
        delete screen;
        QVERIFY(!AlertView::visible());
        QTRY_VERIFY(!alert);
        QCOMPARE(ran, 0);
    }

    void missingImageStillShowsTheAlert()
    {
        Screen s;
        // ignoreMessage also makes the case fail if that warning is never logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("image asset not found"));
        auto *alert = new AlertView("Título", "Descripción", "no-such-image");
        alert->addButton("Ok");
        alert->show(s.window.get());
        QVERIFY(!alert->findChild<QLabel *>("alertImage")->isVisible());
        QVERIFY(alert->pressButton("Ok"));
    }

    void showWithoutWidgetShowsNothing()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a window"));
        QPointer<AlertView> alert = new AlertView("Título", "", "problem");
        alert->addButton("Ok");
        // With no widget there is no window to cover: a warning is logged and nothing is shown.
        alert->show(nullptr);
        QVERIFY(!alert->isShown());
        QVERIFY(!AlertView::visible());
        // The test deletes the never-shown alert itself; the QPointer makes this harmless if it is
        // already gone.
        delete alert;
    }
};

NUV_TEST_MAIN(TestAlertView)
#include "tst_alertview.moc"
