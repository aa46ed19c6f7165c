/*
 * Tests a share sheet presented from a source widget over a list of URLs. It checks which
 * activities are offered after exclusions, for a local file and for a remote address, and how
 * cancel, a tap outside, save copy and open with default end. Every ending reports through the
 * completion once, with one bool that is false on cancel or failure, and only after the press has
 * returned. The save location, file copy failures and URL opening go through replaceable hooks.
 * cleanup restores these hooks after each test and dismisses any alert left on screen. Destroying
 * the source view drops both the sheet and its completion.
 */
#include "NuvTest.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/app/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ShareSheet.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using platform::ShareSheet;

namespace {

// The titles the sheet shows; activityTitles returns them and pressActivity picks an activity by
// them.
const QString saveTitle = QStringLiteral("Guardar una copia…");
const QString openTitle = QStringLiteral("Abrir con otra aplicación");

// A window with a send button, and a record of what the share completion reported.
struct Screen
{
    // Declared before sendButton on purpose: members initialise in declaration order, and the
    // button's parent is window.get(). The button is a child of the window and is destroyed with
    // it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *sendButton = new QPushButton(QStringLiteral("Enviar"), window.get());
    // One entry per completion call, in call order.
    QList<bool> reports;

    Screen()
    {
        window->resize(390, 844);
        window->show();
    }
    // Captures this, so the Screen must outlive any completion; each test keeps its Screen local
    // and checks reports before it returns.
    ShareSheet::Completion recorder()
    {
        return [this](bool completed) { reports << completed; };
    }
};

// Writes the document under the same path on every call, so each call overwrites the previous
// contents, and returns its file URL.
QUrl makeDocument(const QByteArray &contents = "%PDF-1.4 hoja de servicio")
{
    const QString path = platform::Paths::documentsDir() + QStringLiteral("/Acme_SN1.pdf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return QUrl::fromLocalFile(path);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing target compares equal to
    // QByteArray().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestShareSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Restores the hooks tests replace: the default save location, no pending copy failures, and a
    // URL handler that accepts any URL. The loop then dismisses alerts one by one until none is
    // visible.
    void cleanup()
    {
        ShareSheet::resetSaveLocationProvider();
        platform::FileOps::resetFailures();
        platform::UrlOpener::setHandler([](const QUrl &) { return true; });
        while (auto *alert = platform::AlertView::visible())
            alert->dismiss(false);
    }

    // Excluding the phone-only types leaves both activities, excluding save copy leaves only open,
    // excluding both leaves none, and a remote URL cannot be copied, so only open is offered.
    void offeredActivities_data()
    {
        QTest::addColumn<bool>("localFile");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("local file, nothing excluded")
            << true << QStringList() << QStringList { saveTitle, openTitle };
        QTest::newRow("phone-only types excluded")
            << true
            << QStringList { ShareSheet::activityAddToReadingList, ShareSheet::activityAssignToContact,
                   ShareSheet::activitySaveToCameraRoll }
            << QStringList { saveTitle, openTitle };
        QTest::newRow("save excluded")
            << true << QStringList { ShareSheet::activitySaveCopy } << QStringList { openTitle };
        QTest::newRow("everything excluded")
            << true << QStringList { ShareSheet::activitySaveCopy, ShareSheet::activityOpenWithDefault }
            << QStringList();
        QTest::newRow("remote address cannot be copied")
            << false << QStringList() << QStringList { openTitle };
    }
    void offeredActivities()
    {
        QFETCH(bool, localFile);
        QFETCH(QStringList, excluded);
        QFETCH(QStringList, expected);
        Screen screen;
        const QUrl item = localFile ? makeDocument() : QUrl(QStringLiteral("https://example.com/hoja.pdf"));
        ShareSheet *sheet = ShareSheet::present({ item }, excluded, screen.sendButton, screen.recorder());
        QVERIFY(sheet);
        QCOMPARE(ShareSheet::visible(screen.window.get()), sheet);
        QCOMPARE(sheet->activityTitles(), expected);
        // An unknown title is refused; Cancel is accepted and ends with one false report.
        QVERIFY(!sheet->pressActivity(QStringLiteral("Imprimir")));
        QVERIFY(sheet->pressActivity(QStringLiteral("Cancelar")));
        QTRY_COMPARE(screen.reports, QList<bool> { false });
    }

    // The completion is deferred: nothing is reported inside the press, the sheet is no longer
    // visible, and a second Cancel is refused. The sheet object is deleted later and exactly one
    // false arrives.
    void cancelReportsLaterAndOnce()
    {
        Screen screen;
        QPointer<ShareSheet> sheet
            = ShareSheet::present({ makeDocument() }, {}, screen.sendButton, screen.recorder());
        QVERIFY(sheet->pressActivity(QStringLiteral("Cancelar")));
        QVERIFY(screen.reports.isEmpty()); // never inside the press
        QVERIFY(!ShareSheet::visible(screen.window.get()));
        QVERIFY(!sheet->pressActivity(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!sheet);
        QCOMPARE(screen.reports, QList<bool> { false });
    }

    void tapOutsideCancels()
    {
        Screen screen;
        ShareSheet::present({ makeDocument() }, {}, screen.sendButton, screen.recorder());
        // Here visible() is called with no window. The click at (20, 20) of the sheet widget falls
        // outside its choices and cancels.
        QTest::mouseClick(ShareSheet::visible(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(screen.reports, QList<bool> { false });
        QVERIFY(!ShareSheet::visible());
    }

    // answer is what the save dialog returns (the target or nothing), and failCopy makes the next
    // copy fail. A cancelled dialog reports false without an alert; a failed copy reports false
    // with one.
    void saveCopy_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("failCopy");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("alertShown");
        QTest::newRow("saved") << true << false << true << false;
        QTest::newRow("dialog cancelled") << false << false << false << false;
        QTest::newRow("copy fails") << true << true << false << true;
    }
    void saveCopy()
    {
        QFETCH(bool, answer);
        QFETCH(bool, failCopy);
        QFETCH(bool, completed);
        QFETCH(bool, alertShown);
        Screen screen;
        const QUrl item = makeDocument("%PDF-1.4 folio 42");
        const QString target = platform::Paths::tempDir() + QStringLiteral("/copia.pdf");
        // Removes a target left by an earlier row, so readAll is empty unless this row wrote it.
        QFile::remove(target);
        QString suggested;
        // The provider stands in for the save dialog: it gets the suggested path and returns the
        // chosen one, and an empty QString means the dialog was cancelled.
        ShareSheet::setSaveLocationProvider([&](const QString &s) {
            suggested = s;
            return answer ? target : QString();
        });
        if (failCopy)
            platform::FileOps::failNext(platform::FileOps::Op::Copy);

        // present returns the sheet, which is pressed straight away.
        ShareSheet::present({ item }, {}, screen.sendButton, screen.recorder())->pressActivity(saveTitle);
        QTRY_COMPARE(screen.reports.size(), 1);
        QCOMPARE(screen.reports.first(), completed);
        QVERIFY(suggested.endsWith(QStringLiteral("/Acme_SN1.pdf")));
        QCOMPARE(readAll(target), completed ? QByteArray("%PDF-1.4 folio 42") : QByteArray());
        QCOMPARE(platform::AlertView::visible(screen.window.get()) != nullptr, alertShown);
        // Saving copies; the source document keeps its contents in every row.
        QCOMPARE(readAll(item.toLocalFile()), QByteArray("%PDF-1.4 folio 42")); // the original stays
    }

    // The document is removed after the sheet appears but before save is pressed: the copy fails,
    // nothing is written at the target, false is reported and an alert shows.
    void saveCopyOfVanishedFileFails()
    {
        Screen screen;
        const QUrl item = makeDocument();
        const QString target = platform::Paths::tempDir() + QStringLiteral("/copia2.pdf");
        ShareSheet::setSaveLocationProvider([&](const QString &) { return target; });
        ShareSheet::present({ item }, {}, screen.sendButton, screen.recorder());
        QFile::remove(item.toLocalFile());
        ShareSheet::visible()->pressActivity(saveTitle);
        QTRY_COMPARE(screen.reports, QList<bool> { false });
        QVERIFY(!QFile::exists(target));
        QVERIFY(platform::AlertView::visible(screen.window.get()));
    }

    void openWithDefault_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("desktop refuses") << false;
    }
    // The handler records each URL asked for and answers opens. Exactly the item is opened, the
    // report equals the handler's answer, and an alert shows only on refusal.
    void openWithDefault()
    {
        QFETCH(bool, opens);
        Screen screen;
        const QUrl item = makeDocument();
        QList<QUrl> opened;
        platform::UrlOpener::setHandler([&](const QUrl &url) {
            opened << url;
            return opens;
        });
        ShareSheet::present({ item }, {}, screen.sendButton, screen.recorder())->pressActivity(openTitle);
        QTRY_COMPARE(screen.reports, QList<bool> { opens });
        QCOMPARE(opened, QList<QUrl> { item });
        QCOMPARE(platform::AlertView::visible(screen.window.get()) == nullptr, opens);
    }

    // While the sheet is up, a click on the send button below it produces no clicked signal.
    void blocksTheWindowBelow()
    {
        Screen screen;
        QSignalSpy clicks(screen.sendButton, &QPushButton::clicked);
        ShareSheet::present({ makeDocument() }, {}, screen.sendButton, screen.recorder());
        QTest::mouseClick(screen.sendButton, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }

    // Deleting the source view deletes the sheet without calling the completion. Presenting with
    // no source view returns null.
    void sourceViewDestroyedDropsTheSheet()
    {
        Screen screen;
        QPointer<ShareSheet> sheet
            = ShareSheet::present({ makeDocument() }, {}, screen.sendButton, screen.recorder());
        delete screen.sendButton;
        QTRY_VERIFY(!sheet);
        QCoreApplication::processEvents();
        QVERIFY(screen.reports.isEmpty());
        QVERIFY(!ShareSheet::present({ makeDocument() }, {}, nullptr, screen.recorder()));
    }

    // The source view may go after an activity was chosen, before it ends: nothing is reported to
    // whoever asked, since they are gone with it.
    void sourceViewDestroyedAfterAChoiceDropsTheCompletion_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<bool>("duringTheDialog");
        QTest::newRow("cancelled") << QStringLiteral("Cancelar") << false;
        QTest::newRow("copy chosen") << saveTitle << false;
        QTest::newRow("screen closed while the save dialog is open") << saveTitle << true;
    }
    // The press is accepted, then the source goes, either right after the press or inside the save
    // location provider. Either way the sheet is deleted and nothing is reported.
    void sourceViewDestroyedAfterAChoiceDropsTheCompletion()
    {
        QFETCH(QString, activity);
        QFETCH(bool, duringTheDialog);
        Screen screen;
        // The chosen copy lands beside the document in the documents folder.
        const QString copy = platform::Paths::documentsDir() + QStringLiteral("/copia.pdf");
        // QPointer turns null once the button is deleted, and deleting a null pointer does
        // nothing, so the button is deleted once whichever branch runs.
        QPointer<QPushButton> source = screen.sendButton;
        ShareSheet::setSaveLocationProvider([&](const QString &) {
            if (duringTheDialog)
                delete source.data();
            return copy;
        });
        QPointer<ShareSheet> sheet
            = ShareSheet::present({ makeDocument() }, {}, screen.sendButton, screen.recorder());
        QVERIFY(sheet->pressActivity(activity));
        if (!duringTheDialog)
            delete source.data();
        QTRY_VERIFY(!sheet);
        QVERIFY(!source);
        QCoreApplication::processEvents();
        QVERIFY(screen.reports.isEmpty());
    }
};

NUV_TEST_MAIN(TestShareSheet)
#include "tst_sharesheet.moc"
