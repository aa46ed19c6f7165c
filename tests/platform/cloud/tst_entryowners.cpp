#include "NuvTest.h"

#include "DatabaseTestSupport.h"

#include "platform/cloud/EmbeddedBackend.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QFileInfo>

using namespace platform::cloud;

namespace {

const QString equipment = QStringLiteral("/Servicio/Acme/Equipos/S1");
const QString jp1 = equipment + QStringLiteral("/Servicios/JP1");

// An entry as a sheet writes it; pdf: the digest of its stored PDF, when it had one.
QVariantMap entry(const QString &owner, const QString &hora = QStringLiteral("9:5"), const QString &pdf = {})
{
    QVariantMap e { { "Hora", hora }, { "Fecha", "7:3:2019" },
        { "Tipo", QVariantMap { { "Preventivo", true }, { "Correctivo", false } } } };
    if (!owner.isNull())
        e.insert("ID", owner);
    if (!pdf.isEmpty())
        e.insert("HashPDF", pdf);
    return e;
}

} // namespace

// The hosted tree never hands a service entry of one technician to another, nor to another sheet
// of the same technician (two devices numbering one folio): the write that would is refused whole,
// with its counters, in its own transaction. The same sheet may always be written again.
class TestEntryOwners : public QObject
{
    Q_OBJECT

    std::unique_ptr<TreeStore> store_;

    void open(bool keepOwners)
    {
        store_ = std::make_unique<TreeStore>();
        TreeStore::Options options;
        options.keepEntryOwners = keepOwners;
        QVERIFY(!store_->open(
            nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction())) + "/hosted", options));
    }

private Q_SLOTS:
    void cleanup() { store_.reset(); }

    void writesOverARecordedEntry_data()
    {
        QTest::addColumn<QString>("owner"); // of the entry recorded first
        QTest::addColumn<QString>("pdf"); // the digest it recorded, if any
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the same sheet again") << "ana"
                                              << "" << jp1 << QVariant(entry("ana")) << false;
        QTest::newRow("the same sheet again, with its PDF")
            << "ana"
            << "d1" << jp1 << QVariant(entry("ana", "9:5", "d1")) << false;
        // A sheet whose PDF another device stored under its name first moves to the next minute.
        QTest::newRow("the same sheet moved to the next minute")
            << "ana"
            << "d1" << jp1 << QVariant(entry("ana", "9:6", "d1")) << false;
        QTest::newRow("another sheet of the same technician")
            << "ana"
            << "" << jp1 << QVariant(entry("ana", "9:6")) << true;
        QTest::newRow("another sheet of the same technician, with its PDF")
            << "ana"
            << "d1" << jp1 << QVariant(entry("ana", "9:6", "d2")) << true;
        QTest::newRow("another sheet of the same minute, with its PDF")
            << "ana"
            << "d1" << jp1 << QVariant(entry("ana", "9:5", "d2")) << true;
        QTest::newRow("another sheet's moment written into it")
            << "ana"
            << "" << jp1 + "/Hora" << QVariant("9:6") << true;
        QTest::newRow("another technician's sheet") << "ana"
                                                    << "" << jp1 << QVariant(entry("beto")) << true;
        QTest::newRow("a sheet naming nobody") << "ana"
                                               << "" << jp1 << QVariant(entry(QString())) << true;
        QTest::newRow("only its ID") << "ana"
                                     << "" << jp1 + "/ID" << QVariant("beto") << true;
        QTest::newRow("one of its types") << "ana"
                                          << "" << jp1 + "/Tipo/Correctivo" << QVariant(true) << false;
        QTest::newRow("its equipment, with the folio another's")
            << "ana"
            << "" << equipment
            << QVariant(QVariantMap { { "Servicios", QVariantMap { { "JP1", entry("beto") } } } }) << true;
        QTest::newRow("the entry removed") << "ana"
                                           << "" << jp1 << QVariant() << false;
        QTest::newRow("another folio beside it")
            << "ana"
            << "" << equipment + "/Servicios/JP2" << QVariant(entry("beto")) << false;
        QTest::newRow("an entry that names nobody") << ""
                                                    << "" << jp1 << QVariant(entry("beto")) << false;
    }

    void writesOverARecordedEntry()
    {
        QFETCH(QString, owner);
        QFETCH(QString, pdf);
        QFETCH(QString, path);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        open(true);
        QVERIFY(!store_->set(jp1, entry(owner.isEmpty() ? QString() : owner, QStringLiteral("9:5"), pdf)));
        const QVariant before = store_->value(QStringLiteral("/"));
        const qint64 logged = store_->lastChange();

        const CloudError error = store_->set(path, value);
        QCOMPARE(error.code, int(refused ? CloudError::Conflict : CloudError::None));
        if (refused) {
            // Nothing of it, its counters included, and nothing for the other devices to read.
            QCOMPARE(store_->value(QStringLiteral("/")), before);
            QCOMPARE(store_->lastChange(), logged);
        } else {
            QCOMPARE(store_->value(path), value);
        }
    }

    // An update of several paths is refused whole when one of them would hand an entry over.
    void anUpdateIsRefusedWhole()
    {
        open(true);
        QVERIFY(!store_->set(jp1, entry("ana")));
        const CloudError error = store_->update(QStringLiteral("/Servicio/Acme"),
            { { "Informacion/Ciudad", "León" }, { "Equipos/S1/Marca", "Frío" },
                { "Equipos/S1/Servicios/JP1", entry("beto") } });
        QCOMPARE(error.code, int(CloudError::Conflict));
        QVERIFY(!store_->value(QStringLiteral("/Servicio/Acme/Informacion")).isValid());
        QCOMPARE(store_->value(jp1 + "/ID"), QVariant("ana"));
    }

    // A write of the whole tree is held to the same rule, however it comes: a value set at the
    // root, an update with the empty path, a transaction on the root.
    void aWriteAtTheRootIsHeldToo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("owner"); // of the entry in the tree written
        QTest::addColumn<bool>("refused");
        for (const char *how : { "set /", "update with the empty path", "transaction on /" }) {
            QTest::addRow("%s, another technician", how) << how << "beto" << true;
            QTest::addRow("%s, the same sheet", how) << how << "ana" << false;
        }
    }
    void aWriteAtTheRootIsHeldToo()
    {
        QFETCH(QString, how);
        QFETCH(QString, owner);
        QFETCH(bool, refused);
        open(true);
        QVERIFY(!store_->set(jp1, entry("ana")));
        QVERIFY(!store_->set(QStringLiteral("/Version"), QStringLiteral("1.0")));
        QVariantMap tree = store_->value(QStringLiteral("/")).toMap();
        tree.insert("Servicio",
            QVariantMap { { "Acme",
                QVariantMap { { "Equipos",
                    QVariantMap { { "S1",
                        QVariantMap { { "Servicios", QVariantMap { { "JP1", entry(owner) } } } } } } } } } });
        const QVariant before = store_->value(QStringLiteral("/"));

        CloudError error;
        if (how == QLatin1String("set /")) {
            error = store_->set(QStringLiteral("/"), tree);
        } else if (how == QLatin1String("update with the empty path")) {
            error = store_->update(QString(), { { QString(), tree } });
        } else {
            // The application's backend, beside this store on the same hosted folder.
            EmbeddedBackend backend(QFileInfo(store_->fileName()).absolutePath());
            QVERIFY(!backend.open());
            QVariant stored;
            error = backend.transact(
                QStringLiteral("/"), [&tree](const QVariant &) { return std::optional<QVariant>(tree); },
                &stored);
        }
        QCOMPARE(error.code, int(refused ? CloudError::Conflict : CloudError::None));
        QCOMPARE(store_->value(jp1 + "/ID"), QVariant(refused ? "ana" : owner));
        if (refused)
            QCOMPARE(store_->value(QStringLiteral("/")), before);
    }

    // An administrator's store (cloudctl) may correct an entry's technician.
    void anAdministratorMayChangeTheTechnician()
    {
        open(false);
        QVERIFY(!store_->set(jp1, entry("ana")));
        QVERIFY(!store_->set(jp1 + "/ID", "beto"));
        QCOMPARE(store_->value(jp1 + "/ID"), QVariant("beto"));
    }
};

NUV_TEST_MAIN(TestEntryOwners)
#include "tst_entryowners.moc"
