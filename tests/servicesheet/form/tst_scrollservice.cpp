/*
 * Drives the service-sheet form through a shell app and checks what lands in the stored sheet, in
 * the form's fields and on screen. Before each slot, init wipes the device and signs in. After
 * each slot, cleanup destroys the app, resets the photo picker hooks and turns airplane mode off,
 * so no slot sees another's state. The helpers in the anonymous namespace seed a full stored sheet
 * and write image files. The private members open the preview, fill the required fields and pick
 * drop-down options. Each data-driven slot reads the rows of the *_data table of the same name
 * through QFETCH.
 */
#include "ServiceSheetFixture.h"
#include "ShownWhole.h"

#include "common/CustomPopOverView.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PhotoViewer.h"
#include "platform/ui/StoryboardSegue.h"
#include "servicesheet/form/CircleNotification.h"
#include "servicesheet/form/FieldUnderline.h"
#include "servicesheet/form/FormPhotos.h"
#include "servicesheet/popovers/LongTextEditors.h"
#include "servicesheet/popovers/SimilarCompanyHint.h"
#include "technician/TechnicianIdentity.h"

#include <QAccessible>
#include <QFrame>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

using namespace sheettest;

namespace {

// Where the preview will be: a plain screen that keeps what the form hands it.
class PreviewStandIn : public platform::ViewController
{
};

// Returns the expected stored text for every sheet key, built on the first call and reused after
// that. Each key maps to itself plus " 1", so Falla maps to "Falla 1". Two keys are then
// overwritten: the company gets a company-style name and the city an accented name. The accented
// city is what the character-filter row "restored accent stays editable" relies on.
const QHash<QString, QString> &fullSheetTexts()
{
    // A function-local static filled by a lambda that is called at once: C++ builds it a single
    // time, on the first call, and every later call returns the same table.
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        for (const QString &key : InProgressSheet::textKeys())
            t.insert(key, key + QStringLiteral(" 1"));
        // These inserts run after the loop on purpose: QHash::insert replaces the generic value
        // for the same key.
        t.insert(InProgressSheet::Empresa, QStringLiteral("Acme S.A."));
        t.insert(InProgressSheet::Ciudad, QStringLiteral("Querétaro"));
        return t;
    }();
    return texts;
}

// Writes the whole expected sheet into the store, so opening the form has something to take over.
// The take-over and long-text-editor tests read this data back through fullSheetTexts().
void storeFullSheet()
{
    InProgressSheet sheet;
    // fullSheetTexts() is called for both begin and end; both calls return the same static table,
    // so the iterators belong to one container.
    for (auto it = fullSheetTexts().begin(); it != fullSheetTexts().end(); ++it)
        sheet.setText(it.key(), it.value());
    // Both boxes are stored as checked; takeOverOfStoredFields expects them restored only when the
    // whole sheet is taken over.
    sheet.setBoolean(InProgressSheet::Correctivo, true);
    sheet.setBoolean(InProgressSheet::Otro, true);
    sheet.saveOnListClose();
}

// Creates a file named name in the data directory and returns its path. A valid colour gives a
// 40x30 image filled with that colour, saved in the format the extension implies. An invalid
// colour, such as a default QColor(), gives a file of plain text bytes that is not an image. The
// picker step with "roto.png" uses such a file as a photo that cannot be read. Write failures are
// not checked.
QString photoFile(const QString &name, const QColor &color)
{
    const QString path = Paths::dataDir() + QLatin1Char('/') + name;
    if (color.isValid()) {
        // Every pixel takes the fill colour, so photosReachThePreviewOnce can read pixel (1,1) to
        // tell which file reached the preview.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        image.save(path);
    } else {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Text bytes with no image header, so loading the file as an image fails.
        f.write("no es una foto");
    }
    return path;
}

} // namespace

// The service-sheet form: its saves, the take-over of what other screens left, the character
// filter, validation and the hand-over to the preview, the company and equipment lookup, the
// long-text editors and the photos.
class TestScrollService : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;

    // Registers the preview screen and the modal toPdf segue from ScrollServiceViewController only
    // when each is missing, so calling it twice leaves an existing registration untouched. Without
    // the segue, "ButtonPDF" would have nowhere to go, and preview() could never become non-null
    // in the validation, folio and photo tests.
    void standInPreview()
    {
        // The preview screen may not be built yet: stand one in so that the door can be opened.
        if (!app->board.hasScreen(QLatin1String(servicesheetscreens::webView)))
            app->board.registerScreen(
                QLatin1String(servicesheetscreens::webView), [] { return new PreviewStandIn; });
        // segue() gives a falsy result when no segue with that identifier exists from the form's
        // screen; only then is one registered.
        if (!app->board.segue(
                QStringLiteral("ScrollServiceViewController"), QLatin1String(servicesheetscreens::toPdf)))
            app->board.registerSegue(QStringLiteral("ScrollServiceViewController"),
                QLatin1String(servicesheetscreens::toPdf), QLatin1String(servicesheetscreens::webView),
                SegueKind::Modal);
    }

    // Returns whatever the form currently presents modally, or null when nothing is open. The
    // photo picker and the map are also presented this way, so the result means "the preview" only
    // right after "ButtonPDF".
    static ViewController *preview(ScrollServiceViewController *form)
    {
        return form->presentedViewController();
    }

    // After "ButtonPDF": the preview opens when no alert is expected, else the alert shows instead.
    static void previewOpensOrAlert(ScrollServiceViewController *form, const QString &alert)
    {
        // An empty expected alert means validation should pass. Both outcomes are checked in full:
        // success also demands no alert, and failure also demands no preview.
        if (alert.isEmpty()) {
            // QTRY because the preview appears asynchronously after the press.
            QTRY_VERIFY(preview(form));
            QVERIFY(!shelltest::alert());
        } else {
            // The summary is '|'-separated: title, message, an icon name, then the button titles
            // joined by commas. The photo-choice alert's "Visualizar imágenes,Elegir de
            // nuevo,Cancelar" shows the comma-joined buttons.
            QTRY_COMPARE(shelltest::alertSummary(), alert);
            QVERIFY(!preview(form));
        }
    }

    // Fills exactly what validation demands: a company, a serial number and one service-type box.
    // The validation rows show that leaving out any one of these three brings the "Información
    // incompleta" alert.
    static void fillRequired(ScrollServiceViewController *form)
    {
        form->Empresa->setText(QStringLiteral("Acme S.A."));
        form->SerialNum->setText(QStringLiteral("S-100"));
        form->Preventivo->setChecked(true);
    }

    // Opens a drop-down, clicks the row whose text equals option and waits until the field shows
    // it and the list has closed. Time is driven through Clock, so the list's movement ends
    // without real waiting.
    static void chooseOption(DropDownScroll *field, const QString &option)
    {
        // Focus with a mouse reason, as a tap would give it.
        field->setFocus(Qt::MouseFocusReason);
        // touchAction is called only when the list is closed; it is not called on a list that is
        // already open.
        if (!field->isSelected())
            field->touchAction();
        // table() stays null until the list has been built, hence the wait before it is
        // dereferenced.
        QTRY_VERIFY(field->table());
        QListView *list = field->table();
        // Linear search over column 0 by display text; if two rows have the same text, the first
        // one is clicked.
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->index(r, 0).data().toString() == option) {
                const QRect rect = list->visualRect(list->model()->index(r, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                // Moves the shared test clock one second ahead so that the selection's timed steps
                // can finish.
                Clock::advance(1000);
                QTRY_COMPARE(field->text(), option);
                // The list closes once its movement is over.
                QTRY_VERIFY((Clock::advance(200), !field->isSelected()));
                return;
            }
        }
        // Reached only when no row matches. QFAIL records the failure and returns, naming the
        // missing option.
        QFAIL(qPrintable(QStringLiteral("no option ") + option));
    }

private Q_SLOTS:
    // Runs before every slot: the device is wiped, a new shell app is built and an account is
    // signed in. An empty sign-in result counts as a failure.
    void init()
    {
        accounttest::freshDevice();
        app = std::make_unique<shelltest::App>();
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
    }

    // Runs after every slot. It restores the global hooks a slot may have replaced:
    // photosReachThePreviewOnce installs its own file chooser, and the other hooks are reset the
    // same way.
    void cleanup()
    {
        app.reset();
        PhotoPicker::resetFileChooser();
        PhotoPicker::resetCameraCapture();
        Connectivity::instance().setAirplaneMode(false);
    }

    // Three ways to end editing. Only the map button's list-closing save keeps the client's name
    // and signature keys; both full saves remove them.
    void savesWriteTheTwentyFourKeys_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("clientKeysKept");
        QTest::newRow("full save: a tap on the page") << QStringLiteral("page") << false;
        QTest::newRow("full save: return key") << QStringLiteral("return") << false;
        QTest::newRow("list-closing save: the map button") << QStringLiteral("MapButton") << true;
    }

    // Fills every text field with its key plus " x" but leaves Falla empty, checks Diagnostico and
    // then fires the trigger. Afterwards every text key must hold its value, Falla's key must be
    // gone and Preventivo must be stored as false. The client keys must remain only for the
    // list-closing save.
    void savesWriteTheTwentyFourKeys()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, clientKeysKept);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // The client keys are written straight into the store before the save, so whether they
        // survive shows which kind of save ran.
        UserDefaults::standard().setValue(InProgressSheet::ClienteName, QStringLiteral("Lic. Ruiz"));
        UserDefaults::standard().setValue(InProgressSheet::FirmaCliente, QStringLiteral("iVBOR"));
        const QStringList keys = InProgressSheet::textKeys();
        for (const QString &key : keys) {
            // Each field's object name equals its key, except the serial number: its key is
            // NumSerie but its field is SerialNum.
            auto *field = form->findChild<QLineEdit *>(
                key == InProgressSheet::NumSerie ? QStringLiteral("SerialNum") : key);
            QVERIFY2(field, qPrintable(key));
            // Falla is set to an empty string so the slot can check that an empty field removes
            // its stored key.
            field->setText(key == InProgressSheet::Falla ? QString() : key + QStringLiteral(" x"));
        }
        form->Diagnostico->setChecked(true);

        if (trigger == QStringLiteral("page")) {
            // A click at (3,3) inside InnerScroll lands on the page itself rather than on any
            // field.
            QTest::mouseClick(form->InnerScroll, Qt::LeftButton, {}, QPoint(3, 3));
        } else if (trigger == QStringLiteral("return")) {
            form->Marca->setFocus();
            // Return in Marca must move focus to Modelo, and that move is what saves the sheet in
            // this row.
            QTest::keyClick(form->Marca, Qt::Key_Return);
            QVERIFY(form->Modelo->hasFocus());
        } else {
            press(form, qPrintable(trigger));
        }
        // Lets pending asynchronous work finish before the store is read.
        accounttest::settle();
        for (const QString &key : keys) {
            if (key == InProgressSheet::Falla)
                QVERIFY(!UserDefaults::standard().contains(key)); // an empty field removes its key
            else
                QCOMPARE(stored(key), key + QStringLiteral(" x"));
        }
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::Diagnostico), true);
        // Unlike an empty text, an unchecked box keeps its key and is written as false.
        QVERIFY(UserDefaults::standard().contains(InProgressSheet::Preventivo));
        QVERIFY(!InProgressSheet::readBool(InProgressSheet::Preventivo));
        QCOMPARE(UserDefaults::standard().contains(InProgressSheet::ClienteName), clientKeysKept);
        QCOMPARE(UserDefaults::standard().contains(InProgressSheet::FirmaCliente), clientKeysKept);
    }

    // "to" is the object name that should hold focus after Return. An empty "to" means no widget
    // inside the form does; Departamento is such a field, where Return closes the keyboard.
    void returnKeyMovesAlongTheCard_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Direccion to Estado") << QStringLiteral("Direccion") << QStringLiteral("Estado");
        QTest::newRow("Departamento closes the keyboard") << QStringLiteral("Departamento") << QString();
        QTest::newRow("SerialNum to Marca") << QStringLiteral("SerialNum") << QStringLiteral("Marca");
    }

    void returnKeyMovesAlongTheCard()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        auto *field = form->findChild<QLineEdit *>(from);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QWidget *focused = QApplication::focusWidget();
        // A focus widget outside the form counts as empty, just like no focus at all.
        QCOMPARE(focused && form->isAncestorOf(focused) ? focused->objectName() : QString(), to);
    }

    // current marks a sheet in progress, map marks a place chosen on the map, qr marks a scanned
    // label. A map choice alone restores only the four address keys. A QR scan or a sheet in
    // progress restores every key.
    void takeOverOfStoredFields_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("map");
        QTest::addColumn<bool>("qr");
        QTest::addColumn<QStringList>("shown");
        const QStringList all = InProgressSheet::textKeys();
        const QStringList address { InProgressSheet::Empresa, InProgressSheet::Direccion,
            InProgressSheet::Estado, InProgressSheet::Ciudad };
        // With no flag set the form opens empty, even though storeFullSheet has filled the store.
        QTest::newRow("neither") << false << false << false << QStringList();
        QTest::newRow("map only: the address") << false << true << false << address;
        QTest::newRow("QR only: every field") << false << false << true << all;
        QTest::newRow("map and QR") << false << true << true << all;
        QTest::newRow("sheet in progress") << true << false << false << all;
    }

    void takeOverOfStoredFields()
    {
        QFETCH(bool, current);
        QFETCH(bool, map);
        QFETCH(bool, qr);
        QFETCH(QStringList, shown);
        storeFullSheet();
        // Only the flags of the row that are true are written; the others stay absent from the
        // store rather than stored as false.
        for (const auto &[key, on] : { std::pair { InProgressSheet::CurrentService, current },
                 std::pair { InProgressSheet::MapSelect, map },
                 std::pair { InProgressSheet::QrScanData, qr } }) {
            if (on)
                InProgressSheet::writeBool(key, true);
        }
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        for (const QString &key : InProgressSheet::textKeys()) {
            auto *field = form->findChild<QLineEdit *>(
                key == InProgressSheet::NumSerie ? QStringLiteral("SerialNum") : key);
            // Each field shows its stored text if its key is in the expected list, else nothing.
            QCOMPARE(field->text(), shown.contains(key) ? fullSheetTexts().value(key) : QString());
        }
        // Any list longer than the four address keys means the whole sheet was taken over; the
        // empty list and the address list both mean it was not.
        const bool everything = shown.size() > 4;
        QCOMPARE(form->Correctivo->isChecked(), everything);
        QCOMPARE(form->Otro->isChecked(), everything);
        QCOMPARE(form->OtroTexto->isVisibleTo(form), everything);
        // A hidden OtroTexto is also fully faded out, and a shown one is fully opaque.
        QCOMPARE(form->OtroTexto->contentOpacity(), everything ? 1.0 : 0.0);
        // Restored text stands under its floating title, as typed text does.
        const bool company = shown.contains(InProgressSheet::Empresa);
        // titleProgress 1.0 means the floating title has risen above the text, as it does after
        // typing.
        QCOMPARE(form->Empresa->titleProgress(), company ? 1.0 : 0.0);
        QCOMPARE(form->Empresa->titlelabel()->isVisible(), company);
        QCOMPARE(form->SerialNum->titleProgress(), everything ? 1.0 : 0.0);
        // Opening consumes the map and QR flags by removing them. CurrentService is neither set
        // nor cleared by opening.
        QVERIFY(!UserDefaults::standard().contains(InProgressSheet::MapSelect));
        QVERIFY(!UserDefaults::standard().contains(InProgressSheet::QrScanData));
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::CurrentService), current);
        // Taking over saves nothing: the stored sheet is as it was.
        QCOMPARE(stored(InProgressSheet::Falla), fullSheetTexts().value(InProgressSheet::Falla));
    }

    // For how: "type" sends key events, "paste" inserts the text in one piece and "backspace"
    // deletes one character. For example, " é5" typed after "Calle" loses only the accented
    // letter, giving "Calle 5". A paste holding a refused character is dropped whole, so "AB"
    // stays "AB". Text that was already in the field keeps its accents and can still be extended.
    // The company field is not filtered at all.
    void characterFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::newRow("typed accent refused")
            << QStringLiteral("Direccion") << QStringLiteral("Calle") << QStringLiteral("type")
            << QStringLiteral(" é5") << QStringLiteral("Calle 5");
        QTest::newRow("pasted slash refused whole")
            << QStringLiteral("SerialNum") << QStringLiteral("AB") << QStringLiteral("paste")
            << QStringLiteral("12/34") << QStringLiteral("AB");
        QTest::newRow("pasted acceptable text")
            << QStringLiteral("Falla") << QString() << QStringLiteral("paste")
            << QStringLiteral("No enciende (220 V)") << QStringLiteral("No enciende (220 V)");
        QTest::newRow("restored accent stays editable")
            << QStringLiteral("Ciudad") << QStringLiteral("Querétaro") << QStringLiteral("type")
            << QStringLiteral(" 2") << QStringLiteral("Querétaro 2");
        QTest::newRow("deleting always works")
            << QStringLiteral("Ciudad") << QStringLiteral("León") << QStringLiteral("backspace") << QString()
            << QStringLiteral("Leó");
        QTest::newRow("company is not filtered")
            << QStringLiteral("Empresa") << QString() << QStringLiteral("type") << QStringLiteral("Café/Bar")
            << QStringLiteral("Café/Bar");
    }

    void characterFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, result);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        auto *edit = form->findChild<QLineEdit *>(field);
        edit->setText(start);
        edit->setFocus();
        // Moves the cursor to the end without selecting (false), so the input is appended to start
        // instead of replacing it.
        edit->end(false);
        if (how == QStringLiteral("type"))
            typeText(edit, input);
        else if (how == QStringLiteral("paste"))
            edit->insert(input); // what a paste does with the clipboard's text
        else
            QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), result);
    }

    // box decides whether Otro is checked; it is the only service-type box set here. An empty
    // alert means the preview must open.
    void validationBeforeThePreview_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("alert");
        // One alert shared by the three rows that lack a required entry.
        const QString incomplete = QStringLiteral(
            "Información incompleta|Los campos señalados con (\"*\") son obligatorios|ad_doc|Ok");
        QTest::newRow("no company") << QString() << QStringLiteral("S-1") << true << incomplete;
        QTest::newRow("no serial") << QStringLiteral("Acme") << QString() << true << incomplete;
        QTest::newRow("no service type")
            << QStringLiteral("Acme") << QStringLiteral("S-1") << false << incomplete;
        // Brackets are refused in a company name. The serial number's message adds '.' to its
        // refused characters while the company's does not, which is why a company with dots in its
        // name passes.
        QTest::newRow("company the database refuses")
            << QStringLiteral("Acme [Norte]") << QStringLiteral("S-1") << true
            << QStringLiteral(
                   "Revisa la empresa|El nombre de la empresa no puede contener los caracteres / # $ [ ] "
                   "ni caracteres de control.|ad_doc|Ok");
        QTest::newRow("serial the database refuses")
            << QStringLiteral("Acme") << QStringLiteral("S.1") << true
            << QStringLiteral(
                   "Revisa el número de serie|El número de serie no puede contener los caracteres . / # $ "
                   "[ ] ni caracteres de control.|ad_doc|Ok");
        // Otro checked with its text left empty still passes; the text under Otro is not required.
        QTest::newRow("only Otro, its text empty")
            << QStringLiteral("Acme S.A.") << QStringLiteral("S-1") << true << QString();
    }

    void validationBeforeThePreview()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, serial);
        QFETCH(bool, box);
        QFETCH(QString, alert);
        // Registers the preview so that a row that passes validation can actually present it.
        standInPreview();
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // Set before the press, so its removal below shows that the save ran.
        UserDefaults::standard().setValue(InProgressSheet::ClienteName, QStringLiteral("Lic. Ruiz"));
        form->Empresa->setText(empresa);
        form->SerialNum->setText(serial);
        form->Otro->setChecked(box);
        press(form, "ButtonPDF");
        // Saved first, whatever the outcome; the client signs again for every preview.
        QCOMPARE(stored(InProgressSheet::Empresa), empresa.isEmpty() ? QStringLiteral("<absent>") : empresa);
        QVERIFY(!UserDefaults::standard().contains(InProgressSheet::ClienteName));
        previewOpensOrAlert(form, alert);
    }

    // The folio is made in the preview from the stored prefix, and it is a database key: a prefix
    // that cannot make one is caught here, like the company and the serial number. A prefix with a
    // character a key cannot hold (stored before prefixes were made key-safe) still numbers without
    // that character.
    void folioCheckBeforeThePreview_data()
    {
        // The prefix that would build the folio. The 800-character prefix is too long to form a
        // key and brings the alert. ".P", which begins with a character the serial check refuses,
        // still lets the preview open.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("alert");
        QTest::newRow("valid") << QStringLiteral("JP") << QString();
        QTest::newRow("starting with a dot") << QStringLiteral(".P") << QString();
        QTest::newRow("too long for a key")
            << QString(800, QLatin1Char('J'))
            << QStringLiteral(
                   "Revisa tu folio|Tu prefijo de folio no permite formar un folio válido para la base "
                   "de datos. Pide que lo corrijan en tu registro de técnico.|ad_doc|Ok");
    }
    // The prefix is set before the form opens, and fillRequired removes every other reason to
    // refuse, so only the folio check can stop the preview.
    void folioCheckBeforeThePreview()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, alert);
        standInPreview();
        TechnicianIdentity::setPrefix(prefix);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        fillRequired(form);
        press(form, "ButtonPDF");
        previewOpensOrAlert(form, alert);
    }

    // After seedServicio, the company list offers two names. Choosing the first fills its address
    // and city, lists its serial numbers and stores the address. Choosing a serial then fills the
    // equipment, brand and model. Later writes to the record must not change what is already in
    // the form; the option lists do take them in.
    void lookupFillsOncePerChoice()
    {
        QVERIFY(seedServicio());
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // QTRY because the records arrive from the database asynchronously after the form opens.
        QTRY_COMPARE(form->Empresa->optionArray(),
            (QStringList { QStringLiteral("Acme S.A."), QStringLiteral("Beta") }));

        chooseOption(form->Empresa, QStringLiteral("Acme S.A."));
        QTRY_COMPARE(form->Direccion->text(), QStringLiteral("Av. Juárez 12"));
        QCOMPARE(form->Ciudad->text(), QStringLiteral("Guadalajara"));
        QCOMPARE(form->Celular->text(), QString()); // a number, not text
        QTRY_COMPARE(form->SerialNum->optionArray(),
            (QStringList { QStringLiteral("S-100"), QStringLiteral("S-200") }));
        // The address filled by the lookup reaches the store without any save trigger from the
        // user.
        QTRY_COMPARE(stored(InProgressSheet::Direccion), QStringLiteral("Av. Juárez 12"));

        chooseOption(form->SerialNum, QStringLiteral("S-200"));
        QTRY_COMPARE(form->Equipo->text(), QStringLiteral("Centrífuga"));
        QCOMPARE(form->Marca->text(), QStringLiteral("Lab"));
        QCOMPARE(form->Modelo->text(), QStringLiteral("L9"));

        // The technician corrects the address; another device's write later leaves it alone.
        form->Direccion->setFocus();
        // selectAll so the typed correction replaces the filled address instead of being added to
        // it.
        form->Direccion->selectAll();
        QTest::keyClicks(form->Direccion, QStringLiteral("Av Juarez 14"));
        // Record paths write each '.' of the company name as ':'. These three writes target the
        // chosen company's address, the chosen equipment's brand and a new serial number.
        QVERIFY(accounttest::put(
            QStringLiteral("/Servicio/Acme S:A:/Informacion/Direccion"), QStringLiteral("Otra 1")));
        QVERIFY(accounttest::put(
            QStringLiteral("/Servicio/Acme S:A:/Equipos/S-200/Marca"), QStringLiteral("Otra")));
        QVERIFY(
            accounttest::put(QStringLiteral("/Servicio/Acme S:A:/Equipos/S-300/Marca"), QStringLiteral("N")));
        accounttest::settle();
        QCOMPARE(form->Direccion->text(), QStringLiteral("Av Juarez 14"));
        QCOMPARE(form->Marca->text(), QStringLiteral("Lab"));
        // The option lists do follow the database.
        QTRY_COMPARE(form->SerialNum->optionArray().size(), 3);
    }

    // Texts longer than their fields read from their start once they are in, however they came:
    // from the records, taken over from a QR label, typed in a long-text editor or into the field.
    void filledFieldsShowTheirStart_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("company and equipment from the records") << "records";
        QTest::newRow("taken over from a QR label") << "qr";
        QTest::newRow("typed in a long-text editor") << "editor";
        QTest::newRow("typed, then the next field") << "typed";
    }

    // Puts texts wider than their fields into the form by the row's road. It then checks that
    // every visible field without focus shows its text from character 0. At least one of those
    // fields must actually be too narrow for its text, or the check would prove nothing.
    void filledFieldsShowTheirStart()
    {
        QFETCH(QString, road);
        const QString company = QStringLiteral("Corporación Industrial del Norte S.A. de C.V.");
        const QString equipo = QStringLiteral("Compresor de doble circuito con secador integrado");
        const QString longText = QStringLiteral("Cambio de manguera de alta presion y filtro coalescente");
        // The QR road stores a long text under every key and sets the QR flag, so opening the form
        // takes over all of them.
        if (road == QLatin1String("qr")) {
            InProgressSheet sheet;
            for (const QString &key : InProgressSheet::textKeys())
                sheet.setText(key, key + QLatin1Char(' ') + longText);
            sheet.saveOnListClose();
            InProgressSheet::writeBool(InProgressSheet::QrScanData, true);
        }
        if (road == QLatin1String("records")) {
            // One company record, whose path again writes the name's dots as ':', holding a long
            // address and a single equipment SN-4471 whose Equipo is the long equipment name.
            QVERIFY(
                accounttest::put(QStringLiteral("/Servicio/Corporación Industrial del Norte S:A: de C:V:"),
                    QVariantMap { { QStringLiteral("Informacion"),
                                      QVariantMap { { QStringLiteral("Direccion"), longText } } },
                        { QStringLiteral("Equipos"),
                            QVariantMap { { QStringLiteral("SN-4471"),
                                equipment(QStringLiteral("Compresores Tecnicos del Bajio"),
                                    QStringLiteral("MX-9000-ULTRA-ALTA-PRESION-2024"), equipo) } } } }));
        }
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // Qt gives keyboard focus only inside the active window, so the hasFocus checks below need
        // the window active first.
        form->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        if (road == QLatin1String("records")) {
            QTRY_COMPARE(form->Empresa->optionArray(), QStringList { company });
            chooseOption(form->Empresa, company);
            QTRY_COMPARE(form->Direccion->text(), longText);
            QTRY_COMPARE(form->SerialNum->optionArray(), QStringList { QStringLiteral("SN-4471") });
            chooseOption(form->SerialNum, QStringLiteral("SN-4471"));
            QTRY_COMPARE(form->Equipo->text(), equipo);
        } else if (road == QLatin1String("editor")) {
            // A tap on Observaciones opens a long-text editor in a popover instead of editing the
            // field in place.
            QTest::mouseClick(form->Observaciones, Qt::LeftButton);
            QTRY_VERIFY(form->editors()->openEditor());
            QTextEdit *text = form->editors()->openEditor()->MyTxview;
            QTRY_VERIFY(text->hasFocus());
            QTest::keyClicks(text, longText);
            // Return closes the editor and copies its text into the field.
            QTest::keyClick(text, Qt::Key_Return);
            QTRY_VERIFY(!form->editors()->openEditor());
            QCOMPARE(form->Observaciones->text(), longText);
        } else if (road == QLatin1String("typed")) {
            QTest::mouseClick(form->Falla, Qt::LeftButton);
            QTRY_VERIFY(form->Falla->hasFocus());
            QTest::keyClicks(form->Falla, longText);
            QTest::keyClick(form->Falla, Qt::Key_Return);
            // Return in Falla moves focus away from it.
            QTRY_VERIFY(!form->Falla->hasFocus());
            QCOMPARE(form->Falla->text(), longText);
        }
        int longFields = 0;
        for (QLineEdit *field : form->findChildren<QLineEdit *>()) {
            // The return key moved the editing on to the next field, which keeps its cursor.
            if (!field->isVisibleTo(form) || field->hasFocus())
                continue;
            // Counts fields whose text is wider than the field. With none, a start at character 0
            // would hold trivially.
            longFields += field->fontMetrics().horizontalAdvance(field->text()) > field->width() ? 1 : 0;
            // firstShownCharacter must be 0: the field is scrolled back to the start of its text,
            // not left at its end.
            QVERIFY2(nuvtest::firstShownCharacter(field) == 0, qPrintable(field->objectName()));
        }
        QVERIFY(longFields > 0);
    }

    // Two companies are chosen before the answer for the first arrives. The form must end with the
    // second company's address and serial list, and a late answer for the first must change
    // nothing.
    void onlyTheLatestChoiceChangesTheForm()
    {
        QVERIFY(seedServicio());
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // Waits until both seeded companies are loaded, so that both choices refer to known
        // entries.
        QTRY_COMPARE(form->empresas.size(), 2);
        // Two choices before the first one's answer arrives.
        form->Empresa->didSelectCompletion(QStringLiteral("Acme S.A."), 0, 0);
        form->Empresa->didSelectCompletion(QStringLiteral("Beta"), 1, 0);
        QTRY_COMPARE(form->Direccion->text(), QStringLiteral("Calle 5"));
        QTRY_COMPARE(form->NumSeries, QStringList { QStringLiteral("B-1") });
        // Gives a late answer for the first choice the chance to arrive, so the checks below can
        // show it was ignored.
        accounttest::settle();
        QCOMPARE(form->Direccion->text(), QStringLiteral("Calle 5"));
        QCOMPARE(form->SerialNum->optionArray(), QStringList { QStringLiteral("B-1") });
    }

    // Two records whose names share the one-word name of the first. Choosing that name shows
    // RepeatedBtn, and its hint closes by itself. Opening and closing the list again leaves only a
    // one-pixel underline, with the field's own thick line hidden.
    void similarCompanyHintAndUnderlines()
    {
        QVERIFY(accounttest::put(QStringLiteral("/Servicio/ACME/Informacion/Ciudad"), QStringLiteral("X")));
        QVERIFY(accounttest::put(
            QStringLiteral("/Servicio/ACME INDUSTRIAL DEL NORTE/Informacion/Ciudad"), QStringLiteral("Y")));
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        QTRY_COMPARE(form->empresas.size(), 2);
        // No company chosen yet, so the button stays hidden.
        QVERIFY(!form->RepeatedBtn->isVisible());

        // Choosing the one-word company: the longer name holds its word.
        chooseOption(form->Empresa, QStringLiteral("ACME"));
        QTRY_VERIFY(!form->Empresa->isSelected());
        QVERIFY(form->RepeatedBtn->isVisible());
        // The button shows the hint; it closes by itself after 3.5 s.
        press(form, "RepeatedBtn");
        QTRY_VERIFY(form->similarHint()->isShown());
        // 3400 ms is still under the 3.5 s limit; the next 100 ms reaches 3500 ms, and the hint
        // must close.
        Clock::advance(3400);
        QVERIFY(form->similarHint()->isShown());
        Clock::advance(100);
        QTRY_VERIFY(!form->similarHint()->isShown());

        // A second opening and closing of the list leaves one thin line.
        chooseOption(form->Empresa, QStringLiteral("ACME"));
        QTRY_VERIFY(!form->Empresa->isSelected());
        // After the list closes the underline is thin again: one pixel high and visible.
        QVERIFY(!form->empresaUnderline()->isThick());
        QCOMPARE(form->empresaUnderline()->visibleLine()->height(), 1);
        QVERIFY(form->empresaUnderline()->visibleLine()->isVisible());
        // The field's own thick frame stays hidden, so it cannot draw a second line over the thin
        // one.
        QCOMPARE(
            form->Empresa->findChildren<QFrame *>(QStringLiteral("bottomLineThick")).first()->isVisible(),
            false);
    }

    // Restores the full sheet through CurrentService. An editor that is opened and then closed
    // without typing must leave the field's text as it was. Text typed into an editor and closed
    // with Return must reach the field and the store, and other fields must stay as they were.
    void longTextEditorStartsFromTheField()
    {
        storeFullSheet();
        InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        const QString restored = fullSheetTexts().value(InProgressSheet::Inspeccion);
        QCOMPARE(form->Inspeccion->text(), restored);

        // Opened and closed by a tap outside without typing: the text stays.
        QTest::mouseClick(form->Inspeccion, Qt::LeftButton);
        QTRY_VERIFY(form->editors()->openEditor());
        // Opening Inspeccion's editor switches the section icon to "research".
        QCOMPARE(form->sectionIcon(), QStringLiteral("research"));
        // The editor starts from the field's current text, not from an empty page.
        QCOMPARE(form->editors()->openEditor()->MyTxview->toPlainText(), restored);
        // dismiss(false) closes the popover without animation, as a tap outside it does.
        Popover::dismiss(false);
        QTRY_VERIFY(!form->editors()->openEditor());
        QCOMPARE(form->Inspeccion->text(), restored);

        // Typed, then closed by the return key: the field and the store take the text.
        QTest::mouseClick(form->Actividades, Qt::LeftButton);
        QTRY_VERIFY(form->editors()->openEditor());
        QTextEdit *text = form->editors()->openEditor()->MyTxview;
        QTRY_VERIFY(text->hasFocus());
        // selectAll so the typed text replaces the restored text.
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Limpieza de filtros"));
        QTest::keyClick(text, Qt::Key_Return);
        QTRY_VERIFY(!form->editors()->openEditor());
        QCOMPARE(form->Actividades->text(), QStringLiteral("Limpieza de filtros"));
        QCOMPARE(stored(InProgressSheet::Actividades), QStringLiteral("Limpieza de filtros"));
        // Editing Actividades leaves the other restored field alone.
        QCOMPARE(form->Inspeccion->text(), restored);
    }

    // Where editing ends without naming a next field, no field holds the keyboard: what is typed
    // next lands nowhere, and above all not in a field the technician never chose.
    void typingAfterEditingEndsLandsNowhere_data()
    {
        // changed is the field the road itself fills, compared with text after the road. "company
        // return" keeps the typed "Acm" as it stands rather than completing it; "company chosen"
        // fills the full seeded name.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("changed"); // the field the road itself fills, besides DiasG
        QTest::addColumn<QString>("text");
        const QString cable = QStringLiteral("Cambio de cable");
        QTest::newRow("return key in a long-text editor") << "editor return"
                                                          << "Inspeccion" << cable;
        QTest::newRow("tap outside a long-text editor") << "editor tap outside"
                                                        << "Inspeccion" << cable;
        QTest::newRow("return key on the last field of a card") << "return" << QString() << QString();
        QTest::newRow("a tap on the page") << "page" << QString() << QString();
        QTest::newRow("the map opened and closed") << "map" << QString() << QString();
        QTest::newRow("return key in the company field") << "company return"
                                                         << "Empresa"
                                                         << "Acm";
        QTest::newRow("a company chosen from its list") << "company chosen"
                                                        << "Empresa"
                                                        << "Acme S.A.";
    }
    // Types "90" into DiasG first, then ends editing by the row's road and types "xyz" wherever
    // the keyboard now goes. No field may contain the probe. DiasG must keep and have stored its
    // "90".
    void typingAfterEditingEndsLandsNowhere()
    {
        QFETCH(QString, road);
        QFETCH(QString, changed);
        QFETCH(QString, text);
        QVERIFY(seedServicio());
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        QWidget *window = form->window();
        // Margins of 0 scroll just enough to bring DiasG into view, so the click lands on it.
        form->scrollView->ensureWidgetVisible(form->DiasG, 0, 0);
        QTest::mouseClick(form->DiasG, Qt::LeftButton);
        QTRY_VERIFY(form->DiasG->hasFocus());
        // typeAtFocus sends keys to whatever holds focus in the window, not to a named widget, so
        // the text goes where a real keyboard would send it.
        nuvtest::typeAtFocus(window, QStringLiteral("90"));

        if (road.startsWith(QLatin1String("editor"))) {
            form->scrollView->ensureWidgetVisible(form->Inspeccion, 0, 0);
            QTest::mouseClick(form->Inspeccion, Qt::LeftButton);
            QTRY_VERIFY(form->editors()->openEditor() && form->editors()->openEditor()->MyTxview->hasFocus());
            nuvtest::typeAtFocus(window, text);
            if (road == QLatin1String("editor return"))
                nuvtest::pressAtFocus(window, Qt::Key_Return);
            else
                QTest::mouseClick(Popover::current(), Qt::LeftButton, {}, QPoint(4, 4));
            // Waits until no popover remains, whichever way the editor was closed.
            QTRY_VERIFY(!Popover::current());
        } else if (road == QLatin1String("return")) {
            nuvtest::pressAtFocus(window, Qt::Key_Return);
        } else if (road == QLatin1String("page")) {
            QTest::mouseClick(form->InnerScroll, Qt::LeftButton, {}, QPoint(3, 3));
        } else if (road == QLatin1String("map")) {
            press(form, "MapButton");
            QTRY_VERIFY(form->presentedViewController());
            ViewController *map = form->presentedViewController();
            // The map must have fully appeared before it is dismissed, and the form must have
            // fully reappeared before the probe is typed.
            QTRY_COMPARE(map->appearanceState(), ViewController::AppearanceState::Appeared);
            map->dismiss(false);
            QTRY_COMPARE(form->appearanceState(), ViewController::AppearanceState::Appeared);
        } else if (road == QLatin1String("company return")) {
            form->scrollView->ensureWidgetVisible(form->Empresa, 0, 0);
            QTest::mouseClick(form->Empresa, Qt::LeftButton);
            QTRY_VERIFY(form->Empresa->hasFocus());
            nuvtest::typeAtFocus(window, text);
            nuvtest::pressAtFocus(window, Qt::Key_Return);
        } else {
            form->scrollView->ensureWidgetVisible(form->Empresa, 0, 0);
            chooseOption(form->Empresa, text);
        }
        // The probe text; the loop below fails on any field that received it and names that field.
        nuvtest::typeAtFocus(window, QStringLiteral("xyz"));
        accounttest::settle();

        for (QLineEdit *field : form->findChildren<QLineEdit *>())
            QVERIFY2(!field->text().contains(QLatin1String("xyz")), qPrintable(field->objectName()));
        QCOMPARE(form->DiasG->text(), QStringLiteral("90"));
        QCOMPARE(stored(InProgressSheet::DiasG), QStringLiteral("90"));
        // Rows with an empty changed have no field of their own to check.
        if (!changed.isEmpty())
            QCOMPARE(form->findChild<QLineEdit *>(changed)->text(), text);
    }

    // A screen reader's toggle or press on a box does what a finger's tap does.
    void otroShowsItsTextAndBoxesAreKept_data()
    {
        // An empty way means a mouse click; otherwise it is the name of an accessibility action to
        // run on the box.
        QTest::addColumn<QString>("way");
        QTest::newRow("finger") << QString();
        QTest::newRow("screen reader toggles") << QAccessibleActionInterface::toggleAction();
        QTest::newRow("screen reader presses") << QAccessibleActionInterface::pressAction();
    }
    void otroShowsItsTextAndBoxesAreKept()
    {
        QFETCH(QString, way);
        // A failing QVERIFY inside this lambda returns only from the lambda; the failure is still
        // recorded for the slot.
        const auto tap = [&way](CheckBox *box) {
            if (way.isEmpty()) {
                QTest::mouseClick(box, Qt::LeftButton);
                return;
            }
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
            QVERIFY(iface && iface->actionInterface());
            // Checks that the box lists the action before running it, so a missing action fails
            // here rather than silently doing nothing.
            QVERIFY(iface->actionInterface()->actionNames().contains(way));
            iface->actionInterface()->doAction(way);
        };
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        QVERIFY(!form->OtroTexto->isVisibleTo(form));
        tap(form->Otro);
        QTRY_VERIFY(form->Otro->isChecked());
        QTRY_VERIFY(form->OtroTexto->isVisibleTo(form));
        QTRY_COMPARE(form->OtroTexto->contentOpacity(), 1.0);
        // Otro is stored as soon as it is checked, with no separate save.
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::Otro), true);
        // Checks the three other service-type boxes one by one, each through the row's way.
        for (CheckBox *box : { form->Preventivo, form->Correctivo, form->Diagnostico }) {
            tap(box);
            QTRY_VERIFY(box->isChecked());
        }
        // Each box is kept at once, as after a tap.
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::Preventivo), true);
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::Diagnostico), true);
        tap(form->Otro);
        // Unchecking Otro hides its text field again.
        QTRY_VERIFY(!form->OtroTexto->isVisibleTo(form));
        QVERIFY(!form->Otro->isChecked());
    }

    // Runs the same sequence with animations off and with OtroTexto fading in.
    void otroTextoStaysShownWhileTheSheetIsEdited_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animations off") << false;
        QTest::newRow("fading in") << true;
    }
    void otroTextoStaysShownWhileTheSheetIsEdited()
    {
        QFETCH(bool, animated);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        // Animations are turned on only after the form has opened; the scope guard turns them off
        // again at exit, even when a check fails and returns early.
        platform::Animation::setEnabled(animated);
        auto animationsOff = qScopeGuard([] { platform::Animation::setEnabled(false); });
        form->scrollView->ensureWidgetVisible(form->DiasG, 0, 0);

        // Checks Otro, types into OtroTexto, moves on to Falla, types there, then moves to FolioG.
        // Throughout, OtroTexto must stay checked, shown, opaque and stored.
        QTest::mouseClick(form->Otro, Qt::LeftButton);
        QTRY_COMPARE(form->OtroTexto->contentOpacity(), 1.0);
        QTest::mouseClick(form->OtroTexto, Qt::LeftButton);
        QTRY_VERIFY(form->OtroTexto->hasFocus());
        QTest::keyClicks(form->OtroTexto, QStringLiteral("Calibracion"));
        QTest::mouseClick(form->Falla, Qt::LeftButton);
        QTRY_VERIFY(form->Falla->hasFocus());
        QTest::keyClicks(form->Falla, QStringLiteral("No enciende"));
        QTest::mouseClick(form->FolioG, Qt::LeftButton);
        QTRY_VERIFY(form->FolioG->hasFocus());

        QVERIFY(form->Otro->isChecked());
        QVERIFY(form->OtroTexto->isVisible());
        QCOMPARE(form->OtroTexto->contentOpacity(), 1.0);
        QCOMPARE(form->OtroTexto->text(), QStringLiteral("Calibracion"));
        QCOMPARE(stored(InProgressSheet::OtroTexto), QStringLiteral("Calibracion"));
        // What the window shows: the typed text where the field stands, and nothing of it spilt
        // beside the card, where its shadow lies on the page.
        form->scrollView->ensureWidgetVisible(form->DiasG, 0, 0);
        QWidget *window = form->window();
        // Grabs the window's pixels from the screen, so the check covers what is drawn and not
        // only the widgets' state.
        const auto onScreen = [window] { return window->screen()->grabWindow(window->winId()).toImage(); };
        // Counts pixels with lightness under 100 in a band inside the field. The band starts 20 px
        // below the field's top and is 28 px shorter than the field: a 60 px field gives rows 20
        // to 51, 32 rows.
        const auto darkPixels = [window](const QImage &shot, QWidget *field) {
            const QRect band(
                field->mapTo(window, QPoint(0, 20)), QSize(field->width(), field->height() - 28));
            int dark = 0;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                for (int x = band.left(); x <= band.right(); ++x)
                    dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
            }
            return dark;
        };
        // More than 30 dark pixels means the typed text is actually drawn in the field.
        QTRY_VERIFY(darkPixels(onScreen(), form->OtroTexto) > 30);
        QVERIFY(darkPixels(onScreen(), form->Falla) > 30);
        QWidget *card = form->FolioG->parentWidget();
        // card->width() is already one pixel past the card's last column, and +1 moves one
        // further. The y offset is FolioG's centre in the card's coordinates, since FolioG's
        // geometry is relative to its parent card.
        const QPoint besideCard = card->mapTo(window, QPoint(card->width(), 0))
            + QPoint(1, form->FolioG->geometry().center().y());
        // Not pure white there means the card's shadow is drawn beside it and no typed text covers
        // it.
        QTRY_VERIFY(onScreen().pixelColor(besideCard) != QColor(Qt::white));
    }

    void keyboardInsets_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("inset");
        // A 300 px keyboard; a drop-down field adds 90 px so its list has room, 390 in all.
        QTest::newRow("a drop-down field keeps room for its list") << QStringLiteral("SerialNum") << 300 + 90;
        QTest::newRow("a plain field") << QStringLiteral("Marca") << 300;
    }

    void keyboardInsets()
    {
        QFETCH(QString, focused);
        QFETCH(int, inset);
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        form->findChild<QWidget *>(focused)->setFocus();
        // A keyboard frame covering the bottom 300 px of the window, as the frame-change
        // notification carries it.
        const QRect keyboard(0, form->window()->height() - 300, form->window()->width(), 300);
        NotificationCenter::defaultCenter().post(
            keyboard::willChangeFrameNotification, { { keyboard::frameEndKey, keyboard } });
        // Compared at once, with no QTRY: the inset is expected to be set while the notification
        // is being posted.
        QCOMPARE(form->contentInsetBottom(), inset);
        NotificationCenter::defaultCenter().post(keyboard::willHideNotification);
        // Hiding the keyboard returns the inset to 0.
        QCOMPARE(form->contentInsetBottom(), 0);
    }

    // Three photos are picked and a second pick replaces them with two readable ones out of three.
    // The badge must follow and stay single on addImage. Two previews in a row must each receive
    // exactly those two images, in order.
    void photosReachThePreviewOnce()
    {
        standInPreview();
        const QString a = photoFile(QStringLiteral("a.png"), Qt::red);
        const QString b = photoFile(QStringLiteral("b.png"), Qt::green);
        const QString c = photoFile(QStringLiteral("c.png"), Qt::blue);
        QStringList answer { a, b, c };
        // The chooser captures answer by reference, so reassigning answer later changes what the
        // next chooseFiles() returns.
        PhotoPicker::setFileChooser([&answer](QWidget *) { return answer; });
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        fillRequired(form);

        press(form, "addImage");
        PhotoPicker *picker = nullptr;
        QTRY_VERIFY((picker = qobject_cast<PhotoPicker *>(form->presentedViewController())));
        // The picker accepts at most six photos.
        QCOMPARE(picker->maximumCount(), 6);
        picker->chooseFiles();
        picker->finish();
        QTRY_VERIFY(!form->presentedViewController());
        QVERIFY(form->photos()->notification);
        QCOMPARE(form->photos()->notification->number->text(), QStringLiteral("3"));

        // A second press asks; picking again replaces the photos and the badge.
        press(form, "addImage");
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral("¿Qúe acción desea realizar?|Ya existen imágenes seleccionadas|Cam1xy|"
                           "Visualizar imágenes,Elegir de nuevo,Cancelar"));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Visualizar imágenes")));
        QTRY_VERIFY(PhotoViewer::visible());
        QCOMPARE(PhotoViewer::visible()->count(), 3);
        PhotoViewer::visible()->dismiss(false);
        QTRY_VERIFY(!PhotoViewer::visible());

        // A tap on the card's text works like its camera button.
        auto *card = form->findChild<QFrame *>(QStringLiteral("photoCard"));
        QVERIFY(card);
        // Clicks 30 px from the card's right edge at half its height.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 30, card->height() / 2));
        QTRY_VERIFY(shelltest::alert());
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Elegir de nuevo")));
        QTRY_VERIFY((picker = qobject_cast<PhotoPicker *>(form->presentedViewController())));
        // The middle file is not an image; the picker's message names it, and only b and c are
        // kept.
        answer = { b, photoFile(QStringLiteral("roto.png"), QColor()), c };
        picker->chooseFiles();
        QVERIFY(picker->message().contains(QStringLiteral("roto.png")));
        picker->finish();
        QTRY_VERIFY(!form->presentedViewController());
        QCOMPARE(form->photos()->notification->number->text(), QStringLiteral("2"));
        // The badge belongs to addImage, and there is exactly one: the second pick reuses the
        // badge rather than adding another.
        QCOMPARE(form->photos()->notification->parentWidget(), form->addImage.data());
        QCOMPARE(form->addImage->findChildren<CircleNotification *>().size(), 1);

        // Two rounds: each preview gets the same two images, which shows they are not added to the
        // list again on every hand-over.
        for (int round = 0; round < 2; ++round) {
            press(form, "ButtonPDF");
            ViewController *door = nullptr;
            QTRY_VERIFY((door = preview(form)));
            const auto handed = door->property("DataImage").value<QList<QImage>>();
            QCOMPARE(handed.size(), 2);
            // Order is kept: pixel (1,1) tells b's green from c's blue.
            QCOMPARE(handed.at(0).pixelColor(1, 1), QColor(Qt::green));
            QCOMPARE(handed.at(1).pixelColor(1, 1), QColor(Qt::blue));
            door->dismiss(false);
            QTRY_VERIFY(!preview(form));
        }
    }

    // Hands the photos straight to imagesChosen with a null image in second place. The alert names
    // photo 2 and says the others are kept, and the preview receives the two readable images.
    void anUnusablePhotoDropsOnlyItself()
    {
        standInPreview();
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        fillRequired(form);
        QImage good(20, 20, QImage::Format_RGB32);
        good.fill(Qt::yellow);
        form->photos()->imagesChosen({ good, QImage(), good });
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral("Fotos incompletas|No se pudo leer la foto 2; las demás se conservan.|Cam1xy|Ok"));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Ok")));
        QCOMPARE(form->photos()->notification->number->text(), QStringLiteral("3"));
        press(form, "ButtonPDF");
        QTRY_VERIFY(preview(form));
        QCOMPARE(preview(form)->property("DataImage").value<QList<QImage>>().size(), 2);
    }

    // Calls prepareForSegue directly with no presentation. A toPdf segue puts ImageDataArray into
    // the destination's "DataImage" property. Any other identifier leaves that property unset, so
    // it reads as an invalid QVariant.
    void handOverSetsDataImageOnTheDestination()
    {
        ScrollServiceViewController *form = openForm(*app);
        QVERIFY(form);
        QImage photo(8, 8, QImage::Format_RGB32);
        photo.fill(Qt::cyan);
        form->ImageDataArray = { photo };
        // A local object is enough as destination, because nothing is presented and the property
        // can be read straight after the call.
        PreviewStandIn destination;
        form->prepareForSegue(StoryboardSegue(
            QLatin1String(servicesheetscreens::toPdf), form, &destination, form, SegueKind::Modal));
        QCOMPARE(destination.property("DataImage").value<QList<QImage>>(), QList<QImage> { photo });
        PreviewStandIn other;
        form->prepareForSegue(
            StoryboardSegue(QStringLiteral("ToTheMap"), form, &other, form, SegueKind::Push));
        QVERIFY(!other.property("DataImage").isValid());
    }
};

NUV_TEST_MAIN(TestScrollService)
#include "tst_scrollservice.moc"
