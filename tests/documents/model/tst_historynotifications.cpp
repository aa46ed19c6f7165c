/*
 * Tests the browser's three notifications. `HistoryNotifications::observe` ties a handler to an
 * owner object and a notification name. Each post function delivers its text inside the post to
 * every handler of its own name, as a one-entry map. Handlers stop when their owner is destroyed.
 * `value` reads a text entry out of a payload, or gives `nullopt` when the payload cannot be used.
 */
#include "NuvTest.h"

#include "documents/model/HistoryNotifications.h"

#include <memory>

namespace {

// Records every payload its handler receives, in order. The handler captures `this`, so a
// `Received` must stay alive while posts can still reach it.
struct Received
{
    QList<QVariantMap> infos;
    HistoryNotifications::Handler handler()
    {
        return [this](const QVariantMap &info) { infos.append(info); };
    }
};

} // namespace

// The browser's three notifications: who hears which post with what text, observers that end with
// their screen, and payloads that cannot be used.
class TestHistoryNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postsReachTheirObservers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");

        // Company and equipment posts carry their text under "SelectedText"; document posts carry
        // it under "FileName".
        QTest::newRow("company, dots as listed") << HistoryNotifications::didReceiveData << "SelectedText"
                                                 << "Acme S.A.";
        QTest::newRow("equipment") << HistoryNotifications::didReceiveDataMenu << "SelectedText"
                                   << "SN-001";
        QTest::newRow("document") << HistoryNotifications::didReceiveDataMenu2 << "FileName"
                                  << "Acme S.A.-SN-001-7-3-2019-9-5";
    }
    void postsReachTheirObservers()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, text);

        // Three plain objects stand in for screens: the page observes companies, and the browser
        // observes equipment and documents.
        QObject browser, page, viewer;
        Received company, equipment, document, second;
        HistoryNotifications::observe(&page, HistoryNotifications::didReceiveData, company.handler());
        HistoryNotifications::observe(
            &browser, HistoryNotifications::didReceiveDataMenu, equipment.handler());
        HistoryNotifications::observe(
            &browser, HistoryNotifications::didReceiveDataMenu2, document.handler());
        // The viewer adds a second observer for the row's name, to show that one post reaches
        // every observer of that name.
        HistoryNotifications::observe(&viewer, name, second.handler());

        if (name == HistoryNotifications::didReceiveData)
            HistoryNotifications::postCompanyChosen(text);
        else if (name == HistoryNotifications::didReceiveDataMenu)
            HistoryNotifications::postEquipmentChosen(text);
        else
            HistoryNotifications::postDocumentChosen(text);

        // Delivered inside the post, to this name's observers only, with exactly one entry.
        const QVariantMap expected { { key, text } };
        // The total across the three first observers is 1, so observers of the other two names
        // heard nothing.
        const int heard = int(company.infos.size() + equipment.infos.size() + document.infos.size());
        QCOMPARE(heard, 1);
        QCOMPARE(second.infos, QList<QVariantMap> { expected });
        const QList<QVariantMap> &first = name == HistoryNotifications::didReceiveData ? company.infos
            : name == HistoryNotifications::didReceiveDataMenu                         ? equipment.infos
                                                                                       : document.infos;
        QCOMPARE(first, QList<QVariantMap> { expected });
        // `value` gives back the posted text from the entry under `key`.
        QCOMPARE(HistoryNotifications::value(second.infos.first(), key, HistoryNotifications::Report::Print),
            std::optional<QString>(text));
    }

    // A screen that has gone hears nothing more; the others still do.
    void observersEndWithTheirOwner()
    {
        auto page = std::make_unique<QObject>();
        QObject viewer;
        Received onPage, onViewer;
        HistoryNotifications::observe(page.get(), HistoryNotifications::didReceiveDataMenu, onPage.handler());
        HistoryNotifications::observe(&viewer, HistoryNotifications::didReceiveDataMenu, onViewer.handler());

        HistoryNotifications::postEquipmentChosen(QStringLiteral("SN-001"));
        // Destroying the page ends its observer, so the second post reaches only the viewer.
        page.reset();
        HistoryNotifications::postEquipmentChosen(QStringLiteral("SN-002"));

        QCOMPARE(onPage.infos.size(), 1);
        // The viewer heard both posts; the last one carries "SN-002".
        QCOMPARE(onViewer.infos.size(), 2);
        QCOMPARE(onViewer.infos.last().value(HistoryNotifications::selectedTextKey).toString(),
            QStringLiteral("SN-002"));
    }

    // Observing the same name twice from one screen is two observers, as two registrations are.
    void anObserverPerRegistration()
    {
        QObject page;
        Received a, b;
        HistoryNotifications::observe(&page, HistoryNotifications::didReceiveData, a.handler());
        // The same owner and name registered twice are not merged: each handler gets its own call.
        HistoryNotifications::observe(&page, HistoryNotifications::didReceiveData, b.handler());
        HistoryNotifications::postCompanyChosen(QStringLiteral("Acme"));
        QCOMPARE(a.infos.size(), 1);
        QCOMPARE(b.infos.size(), 1);
    }

    // Whatever cannot be used gives nothing, whether the screen prints why or stays quiet.
    void unusablePayloads_data()
    {
        QTest::addColumn<QVariantMap>("info");

        QTest::newRow("no payload") << QVariantMap();
        // A value under the key that is not text gives nothing.
        QTest::newRow("value not text") << QVariantMap { { "SelectedText", 12 } };
        // A good entry next to an entry that is not text still gives nothing, so every entry must
        // be text.
        QTest::newRow("another entry not text")
            << QVariantMap { { "SelectedText", "SN-001" }, { "Otro", true } };
        QTest::newRow("key missing") << QVariantMap { { "FileName", "x" } };
    }
    void unusablePayloads()
    {
        QFETCH(QVariantMap, info);
        // `Report` decides only whether the reason is printed; both modes must give `nullopt`.
        for (auto report : { HistoryNotifications::Report::Print, HistoryNotifications::Report::Quiet }) {
            QCOMPARE(HistoryNotifications::value(info, HistoryNotifications::selectedTextKey, report),
                std::nullopt);
        }
    }
};

NUV_TEST_MAIN(TestHistoryNotifications)
#include "tst_historynotifications.moc"
