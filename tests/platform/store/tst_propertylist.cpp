/*
 * Tests the binary property list reader and writer in PropertyList. A fixture file is decoded
 * field by field, and values are encoded and decoded again with their types checked. Values with
 * no form in the format must be refused with empty output, and damaged or hostile bytes must be
 * refused with an error and an invalid value. A seeded fuzz run mutates every corpus file and
 * requires each value that still decodes to encode again. Where python3 is present, encode's
 * output is also read by the nuvtest plistlib helper and compared as JSON against plistlibForm,
 * which rebuilds the helper's shape from our own values.
 */
#include "NuvTest.h"
#include "Plistlib.h"

#include "platform/store/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPoint>
#include <QRandomGenerator>
#include <QTimeZone>

#include <limits>

using namespace platform;

namespace {

// Answers an empty array when the file cannot be opened, so a missing file reaches decode as empty
// input, which decode refuses.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString fixturePath()
{
    return QStringLiteral(NUV_TEST_SOURCE_DIR "/platform/store/plist_fixture.plist");
}

// For example "seed_small" gives the seed_small.plist file in the corpus directory; callers pass
// the name without its extension.
QString corpusPath(const QString &name)
{
    return QStringLiteral(NUV_TEST_SOURCE_DIR "/platform/store/plist-corpus/") + name
        + QStringLiteral(".plist");
}

// One random change of the kind that finds faults in readers: a byte flipped or set to a boundary
// value, the file cut short, a run of bytes repeated, or a trailer field rewritten.
void mutate(QByteArray &data, QRandomGenerator &random)
{
    if (data.isEmpty())
        return;
    // pick(n) draws from 0 to n-1, with n below 1 treated as 1 so the generator never gets a zero
    // bound; pick(0) is always 0.
    const auto pick = [&](qsizetype n) { return qsizetype(random.bounded(quint32(qMax<qsizetype>(n, 1)))); };
    static const char boundary[] = { 0x00, 0x01, 0x0F, 0x10, 0x7F, char(0x80), char(0xFF), 0x13, 0x33, 0x5F,
        0x6F, char(0xAF), char(0xDF) };
    // Six outcomes with equal chance: cases 0 to 4, and the default for 5.
    switch (random.bounded(6)) {
    case 0:
        // Flips exactly one of the eight bits of one byte.
        data[pick(data.size())] ^= char(1 << random.bounded(8));
        break;
    case 1:
        data[pick(data.size())] = boundary[random.bounded(int(sizeof boundary))];
        break;
    case 2:
        // Keeps between 0 and size-1 bytes, so the data always gets shorter and may become empty,
        // after which the early return makes later mutations do nothing.
        data.truncate(pick(data.size()));
        break;
    case 3: {
        // Copies 1 to 16 bytes from at (fewer near the end, where mid stops) and inserts them at a
        // second random place, shifting everything after it.
        const qsizetype at = pick(data.size());
        data.insert(pick(data.size()), data.mid(at, 1 + pick(16)));
        break;
    }
    case 4: {
        // The trailer holds every size and index the reader trusts.
        const qsizetype at = data.size() - 1 - pick(qMin<qsizetype>(32, data.size()));
        data[at] = char(random.bounded(256));
        break;
    }
    default:
        data[pick(data.size())] = char(random.bounded(256));
        break;
    }
}

// What readWithPlistlib prints for a value we wrote: data as {"data": hex} and dictionaries as
// {"dict": [[key, value], ...]}, their keys in the order a map sorts them, which is ours.
QVariant plistlibForm(const QVariant &value)
{
    // Recurses through lists and maps. Text, numbers, Booleans and dates are returned as they are,
    // so a date here does not take the helper's {"date": ...} form.
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return QVariantMap { { "data", QString::fromLatin1(value.toByteArray().toHex()) } };
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QVariantList pairs;
        // QVariantMap iterates its keys in sorted order, so these pairs match the helper's only if
        // the writer lays out a map's keys in that same order.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            pairs.append(QVariant(QVariantList { it.key(), plistlibForm(*it) }));
        return QVariantMap { { "dict", pairs } };
    }
    case QMetaType::QVariantList: {
        QVariantList items;
        for (const QVariant &item : value.toList())
            items.append(plistlibForm(item));
        return items;
    }
    default:
        return value;
    }
}

} // namespace

// Each slot is a Qt Test function; a slot ending in _data supplies the rows that its namesake
// reads with QFETCH.
class TestPropertyList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatPlistlibWrote()
    {
        // An unreadable fixture gives empty bytes, which decode refuses, so QVERIFY2 prints the
        // reader's own error text.
        const PropertyList::Decoded decoded = PropertyList::decode(readFile(fixturePath()));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.value.metaType().id(), QMetaType::QVariantMap);
        const QVariantMap m = decoded.value.toMap();
        QCOMPARE(m.size(), 15);
        QCOMPARE(m.value("texto"), QVariant(QStringLiteral("Servicio técnico")));
        QCOMPARE(m.value("acentos"), QVariant(QStringLiteral("Ñuño Álvarez, Mérida")));
        // Empty text must still decode as a QString, not as an invalid or other-typed value.
        QCOMPARE(m.value("vacio").metaType().id(), QMetaType::QString);
        QCOMPARE(m.value("vacio").toString(), QString());
        QCOMPARE(m.value("verdadero"), QVariant(true));
        // The type is checked before the value because a variant of another type, such as an
        // integer 0, would also convert to false.
        QCOMPARE(m.value("falso").metaType().id(), QMetaType::Bool);
        QCOMPARE(m.value("falso").toBool(), false);
        // Every integer decodes as qint64 whatever width the file uses; (1 << 40) + 3 =
        // 1099511627779 needs more than four bytes.
        QCOMPARE(m.value("cero"), QVariant(qint64(0)));
        QCOMPARE(m.value("pequeno"), QVariant(qint64(7)));
        QCOMPARE(m.value("negativo"), QVariant(qint64(-42)));
        QCOMPARE(m.value("grande"), QVariant(qint64((1LL << 40) + 3)));
        QCOMPARE(m.value("real"), QVariant(3.25));
        QCOMPARE(m.value("datos"), QVariant(QByteArray("\x00\x01\x02\xFE\xFF", 5)));
        // Only the date's value is compared, given in UTC.
        QCOMPARE(m.value("fecha").toDateTime(), QDateTime(QDate(2019, 3, 7), QTime(9, 5), QTimeZone::utc()));
        const QVariantList lista = m.value("lista").toList();
        QCOMPARE(lista.size(), 4);
        QCOMPARE(lista.at(0), QVariant(QStringLiteral("uno")));
        QCOMPARE(lista.at(1), QVariant(qint64(2)));
        QCOMPARE(lista.at(2).metaType().id(), QMetaType::Bool);
        QCOMPARE(lista.at(3).toMap().value("clave"), QVariant(QStringLiteral("valor")));
        // An empty array must still decode as a list, not as an invalid value.
        QCOMPARE(m.value("listaVacia").metaType().id(), QMetaType::QVariantList);
        QVERIFY(m.value("listaVacia").toList().isEmpty());
        const QVariantMap dict = m.value("diccionario").toMap();
        QCOMPARE(dict.value("Equpo_S"), QVariant(QStringLiteral("Impresora")));
        QCOMPARE(dict.value("Diagnostico_S"), QVariant(true));
    }

    void fixtureSurvivesOurRoundTrip()
    {
        const QVariant original = PropertyList::decode(readFile(fixturePath())).value;
        const PropertyList::Encoded encoded = PropertyList::encode(original);
        QVERIFY2(encoded.ok(), qPrintable(encoded.error));
        // The output must begin with the binary format's eight-byte magic and version.
        QVERIFY(encoded.data.startsWith("bplist00"));
        const PropertyList::Decoded again = PropertyList::decode(encoded.data);
        QVERIFY2(again.ok(), qPrintable(again.error));
        // The comparison is with what decode gave for the fixture, so this checks our writer
        // against our reader, whatever the fixture holds.
        QCOMPARE(again.value, original);
    }

    // Each row holds the value to encode and the value decode must give back; same() uses one
    // value for both, and the later rows show the types the writer changes.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        const auto same = [](const char *name, const QVariant &v) { QTest::newRow(name) << v << v; };
        same("text", QStringLiteral("Acme S.A."));
        same("text with accents and emoji", QStringLiteral("Diagnóstico ñ — ✓ 😀"));
        same("empty text", QVariant(QString()));
        same("true", QVariant(true));
        same("false", QVariant(false));
        same("zero", QVariant(qint64(0)));
        same("negative", QVariant(qint64(-1)));
        same("largest integer", QVariant(std::numeric_limits<qint64>::max()));
        same("smallest integer", QVariant(std::numeric_limits<qint64>::min()));
        same("real", QVariant(-0.125));
        same("data with NUL bytes", QVariant(QByteArray("\0a\0b", 4)));
        same("empty data", QVariant(QByteArray()));
        // The milliseconds 250 and 500 are exact binary fractions of a second, so these dates can
        // come back equal through the format's floating-point seconds.
        same("date", QVariant(QDateTime(QDate(2019, 12, 25), QTime(14, 30, 1, 250), QTimeZone::utc())));
        // A date earlier than the format's epoch is stored as a negative offset from it.
        same("date before 2001",
            QVariant(QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5, 500), QTimeZone::utc())));
        same("empty array", QVariant(QVariantList()));
        same("empty dictionary", QVariant(QVariantMap()));
        same("nested",
            QVariant(QVariantMap { { "a", QVariantList { true, QVariantMap { { "b", qint64(1) } } } },
                { "", QStringLiteral("empty key") } }));
        same("many equal values", QVariant(QVariantList(300, QStringLiteral("x"))));
        // From here, the writer widens int and uint to qint64, turns a URL into its text and a
        // string list into an array, and an OrderedDictionary decodes as a plain QVariantMap.
        QTest::newRow("int becomes qint64") << QVariant(int(5)) << QVariant(qint64(5));
        // 4000000000 is past the 32-bit signed range but well inside qint64, so it keeps its
        // value.
        QTest::newRow("uint becomes qint64") << QVariant(uint(4000000000u)) << QVariant(qint64(4000000000LL));
        QTest::newRow("url becomes its text")
            << QVariant(QUrl("file:///data/Documents/ImgFirma.png"))
            << QVariant(QStringLiteral("file:///data/Documents/ImgFirma.png"));
        QTest::newRow("string list becomes array") << QVariant(
            QStringList { "a", "b" }) << QVariant(QVariantList { QStringLiteral("a"), QStringLiteral("b") });
        QTest::newRow("ordered dictionary becomes dictionary")
            << QVariant::fromValue(
                   PropertyList::OrderedDictionary { { "z", true }, { "a", QStringLiteral("") } })
            << QVariant(QVariantMap { { "z", true }, { "a", QString() } });
    }

    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const PropertyList::Encoded encoded = PropertyList::encode(value);
        QVERIFY2(encoded.ok(), qPrintable(encoded.error));
        const PropertyList::Decoded decoded = PropertyList::decode(encoded.data);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        // QVariant equality compares numbers across types, so an int 5 would equal a qint64 5;
        // checking the type first catches a wrong type.
        QCOMPARE(decoded.value.metaType(), expected.metaType());
        QCOMPARE(decoded.value, expected);
    }

    // Each row holds a value that encode must refuse, alone or nested inside an array or
    // dictionary.
    void refusesWhatHasNoForm_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("point") << QVariant(QPoint(1, 2));
        QTest::newRow("null inside an array") << QVariant(QVariantList { QStringLiteral("a"), QVariant() });
        QTest::newRow("point inside a dictionary") << QVariant(QVariantMap { { "p", QPoint() } });
        QTest::newRow("text with NUL") << QVariant(QString(QStringLiteral("a") + QChar(0) + "b"));
        // The largest quint64 is 2^64-1, which has no 64-bit signed form.
        QTest::newRow("unsigned beyond 64-bit signed") << QVariant(std::numeric_limits<qulonglong>::max());
        // Where a long has 64 bits, an unsigned long (a size_t there) can pass the signed range.
        if constexpr (std::numeric_limits<unsigned long>::max()
            > quint64(std::numeric_limits<qint64>::max())) {
            QTest::newRow("unsigned long beyond 64-bit signed")
                << QVariant::fromValue(std::numeric_limits<unsigned long>::max());
            // qint64 max + 1 = 2^63 is the smallest unsigned long that is out of range.
            QTest::newRow("unsigned long one past 64-bit signed")
                << QVariant::fromValue(static_cast<unsigned long>(std::numeric_limits<qint64>::max()) + 1);
        }
        // A default-constructed QDateTime is invalid and has no time to store.
        QTest::newRow("invalid date") << QVariant(QDateTime());
        QTest::newRow("date past 32-bit seconds")
            << QVariant(QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QTest::newRow("date millions of years away")
            << QVariant(QDateTime(QDate(-200000000, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QTest::newRow("dictionary key with NUL")
            << QVariant(QVariantMap { { QString(QStringLiteral("Empresa") + QChar(0) + "S"), true } });
    }

    void refusesWhatHasNoForm()
    {
        QFETCH(QVariant, value);
        const PropertyList::Encoded encoded = PropertyList::encode(value);
        QVERIFY(!encoded.ok());
        // A refused value must leave no partial bytes behind, not just report an error.
        QVERIFY(encoded.data.isEmpty());
    }

    void undecodableInputIsAnError_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The later rows damage copies of the fixture's bytes rather than the file.
        const QByteArray good = readFile(fixturePath());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Empresa=Acme");
        QTest::newRow("xml property list")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
        QTest::newRow("header only") << QByteArray("bplist00");
        // The 8 header bytes followed by 64 zero bytes leave a trailer in which every size, count
        // and index is zero.
        QTest::newRow("header and zeros") << (QByteArray("bplist00") + QByteArray(64, '\0'));
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        // Dropping the last 10 bytes cuts into the 32-byte trailer, so its fields are read from
        // the wrong bytes.
        QTest::newRow("trailer lost") << good.left(good.size() - 10);
        QByteArray badOffsets = good;
        // Sets to 0xFF the 8 bytes that end just before the 32-byte trailer, which the row's name
        // takes as the offset table.
        for (qsizetype i = badOffsets.size() - 40; i < badOffsets.size() - 32; ++i)
            badOffsets[i] = char(0xFF);
        QTest::newRow("offset table damaged") << badOffsets;
        QByteArray badTrailer = good;
        // The root index is the trailer's big-endian 8-byte field ending 8 bytes before the end,
        // so this sets its low byte to 127.
        badTrailer[badTrailer.size() - 9] = char(0x7F); // root object index far out of range
        QTest::newRow("root index out of range") << badTrailer;
    }

    void undecodableInputIsAnError()
    {
        QFETCH(QByteArray, data);
        const PropertyList::Decoded decoded = PropertyList::decode(data);
        // Both must hold: an error, and no value that a caller could use by mistake.
        QVERIFY(!decoded.ok());
        QVERIFY(!decoded.value.isValid());
    }

    // Each of these once crashed, hung or blocked the store; each must now be refused quickly, before
    // the library sees it.
    void hostileFilesAreRefused_data()
    {
        // Each row names a corpus file without its extension and a phrase the decode error must
        // contain.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("key holding NUL (UTF-16)") << "key_with_nul"
                                                  << "NUL";
        QTest::newRow("key holding NUL (ASCII)") << "ascii_key_with_nul"
                                                 << "NUL";
        QTest::newRow("100,000 nested arrays") << "nested_arrays"
                                               << "nesting too deep";
        QTest::newRow("shared references expanding") << "shared_references"
                                                     << "expanded";
        QTest::newRow("date at the integer edge") << "date_at_integer_edge"
                                                  << "date out of range";
        QTest::newRow("date past 32-bit seconds") << "date_past_32_bits"
                                                  << "date out of range";
        QTest::newRow("integer beyond 64 bits") << "integer_beyond_64_bits"
                                                << "64 bits";
        QTest::newRow("key that is a number") << "key_not_text"
                                              << "not text";
        QTest::newRow("array holding itself") << "self_reference"
                                              << "nesting too deep";
        QTest::newRow("offset into the offset table") << "offset_into_table"
                                                      << "offset out of range";
    }

    void hostileFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QByteArray data = readFile(corpusPath(file));
        // Fails on a missing corpus file, which would otherwise be refused as empty input for the
        // wrong reason.
        QVERIFY(!data.isEmpty());
        const PropertyList::Decoded decoded = PropertyList::decode(data);
        QVERIFY(!decoded.ok());
        // The error text must name the cause, so a file refused for another reason fails its row.
        QVERIFY2(decoded.error.contains(reason), qPrintable(decoded.error));
        QVERIFY(!decoded.value.isValid());
    }

    void seedsAreReadAndWrittenBack_data()
    {
        QTest::addColumn<QString>("file");
        // Each seed is a valid file that must read and write back, unlike the hostile rows above.
        for (const char *name : { "seed_defaults", "seed_small", "seed_array_root" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void seedsAreReadAndWrittenBack()
    {
        QFETCH(QString, file);
        const PropertyList::Decoded decoded = PropertyList::decode(readFile(corpusPath(file)));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        const PropertyList::Encoded encoded = PropertyList::encode(decoded.value);
        QVERIFY2(encoded.ok(), qPrintable(encoded.error));
        // Values are compared, not bytes, so our writer may lay the file out differently from the
        // seed.
        QCOMPARE(PropertyList::decode(encoded.data).value, decoded.value);
    }

    // A bounded, seeded fuzz run over the corpus: whatever a mutated file holds, decoding ends with
    // an error or with a value that can be written back (a value that cannot would block every later
    // save of the preferences). Faults in the reader show as crashes, hangs or sanitizer reports.
    void fuzzedFilesDecodeSafely()
    {
        const QStringList corpus = QDir(QStringLiteral(NUV_TEST_SOURCE_DIR "/platform/store/plist-corpus"))
                                       .entryList({ QStringLiteral("*.plist") }, QDir::Files);
        // Requiring at least ten files keeps a lost or moved corpus directory from passing with
        // nothing to fuzz.
        QVERIFY(corpus.size() >= 10);
        // A fixed seed makes each run draw the same mutations, so a failure reported here can be
        // repeated.
        QRandomGenerator random(20240607);
        int decodedCount = 0;
        for (const QString &name : corpus) {
            const QByteArray original
                = readFile(QStringLiteral(NUV_TEST_SOURCE_DIR "/platform/store/plist-corpus/") + name);
            // Big seeds cost a lot per run and add little: most of their bytes are alike.
            const int runs = original.size() > 100000 ? 20 : 1500;
            for (int run = 0; run < runs; ++run) {
                // Each run starts again from the unmutated file.
                QByteArray data = original;
                // One to four mutations are applied one after another to the same copy.
                const int changes = 1 + int(random.bounded(4));
                for (int c = 0; c < changes; ++c)
                    mutate(data, random);
                const PropertyList::Decoded decoded = PropertyList::decode(data);
                // A refusal is an accepted outcome; only a decoded value has to pass the next
                // check.
                if (!decoded.ok())
                    continue;
                ++decodedCount;
                const PropertyList::Encoded encoded = PropertyList::encode(decoded.value);
                if (!encoded.ok())
                    QFAIL(qPrintable(QStringLiteral("%1, run %2: decoded but cannot be written back: %3 (%4)")
                                         .arg(name)
                                         .arg(run)
                                         .arg(encoded.error, QString::fromLatin1(data.toHex()))));
            }
        }
        // The run must reach the reader, not only its front door.
        QVERIFY(decodedCount > 100);
    }

    void plistlibReadsWhatWeWrite()
    {
        // The OrderedDictionary keys are not in sorted order, and the expected JSON lists them as
        // inserted, so the writer must keep that order.
        const QVariant value = QVariantList { QVariant::fromValue(PropertyList::OrderedDictionary {
            { "Filename", QStringLiteral("NUV_7-3-2019_9-5") },
            { "Empresa_S", QStringLiteral("Acme S.A. Ñandú") },
            { "Correo_S", QString() },
            { "Otro_S", false },
            { "n", qint64(-3) },
            { "big", qint64(1) << 40 },
            { "r", 0.5 },
            { "d", QByteArray("\x01\xff", 2) },
            { "t", QDateTime(QDate(2019, 3, 7), QTime(9, 5), QTimeZone::utc()) },
        }) };
        // The skip comes after the value is built and only guards the helper call.
        if (!nuvtest::hasPlistlib())
            QSKIP("python3 is not installed");
        QString error;
        // The helper's error text, filled through the pointer, must stay empty for the JSON to be
        // trusted.
        const QByteArray json = nuvtest::readWithPlistlib(PropertyList::encode(value).data, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // "big" is 1 << 40 = 1099511627776, the two bytes 01 and ff print as "01ff", and the UTC
        // date prints without a zone.
        const QByteArray expected
            = R"([{"dict": [["Filename", "NUV_7-3-2019_9-5"], ["Empresa_S", "Acme S.A. Ñandú"], )"
              R"(["Correo_S", ""], ["Otro_S", false], ["n", -3], ["big", 1099511627776], ["r", 0.5], )"
              R"(["d", {"data": "01ff"}], ["t", {"date": "2019-03-07T09:05:00"}]]}])";
        QCOMPARE(QString::fromUtf8(json), QString::fromUtf8(expected));
    }

    // Counts of 15 and more follow their marker, references and offsets widen with the file, and a
    // text may begin with U+FEFF (once taken for a byte-order mark and dropped, so that two keys that
    // differ by it became one): a standard reader takes all of it as written, and so do we.
    void weAndPlistlibReadWhatWeWrite_data()
    {
        QTest::addColumn<QVariant>("value");
        // Twenty entries, each an array of i*1000, i copies of ñ and i copies of a; from i = 15
        // the texts also reach 15 characters, both non-ASCII and ASCII.
        QVariantList counted;
        for (int i = 0; i < 20; ++i)
            counted.append(QVariantList { qint64(i) * 1000, QString(i, QChar(u'ñ')), QString(i, 'a') });
        QTest::newRow("15 elements and more") << QVariant(counted);
        QVariantList texts;
        for (int i = 0; i < 70000; ++i)
            texts.append(QStringLiteral("Hoja %1").arg(i));
        // 300 texts plus their array make 301 objects, more than a one-byte reference can index.
        QTest::newRow("two-byte references") << QVariant(texts.mid(0, 300));
        // 70000 texts make more objects than a two-byte reference can index.
        QTest::newRow("four-byte references") << QVariant(texts);
        // 70000 bytes of data push the offsets of the objects after them past what two bytes can
        // hold.
        QTest::newRow("four-byte offsets")
            << QVariant(QVariantMap { { "datos", QByteArray(70000, 'x') }, { "después", true } });
        // In arrays: the standard reader's answer is compared as JSON, which has no bare text.
        const QString bom(QChar(0xFEFF));
        QTest::newRow("text beginning with U+FEFF")
            << QVariant(QVariantList { bom + QStringLiteral("Acme") });
        QTest::newRow("text beginning with two U+FEFF")
            << QVariant(QVariantList { bom + bom + QStringLiteral("Acme") });
        QTest::newRow("text that is only U+FEFF") << QVariant(QVariantList { bom });
        QTest::newRow("keys that differ by a leading U+FEFF") << QVariant(QVariantMap {
            { QStringLiteral("Acme"), qint64(1) }, { bom + QStringLiteral("Acme"), qint64(2) } });
        // Were a leading U+FEFF dropped, this key would collide with the empty key and one entry
        // would be lost.
        QTest::newRow("key that is only U+FEFF beside the empty key")
            << QVariant(QVariantMap { { QString(), true }, { bom, false } });
    }
    void weAndPlistlibReadWhatWeWrite()
    {
        QFETCH(QVariant, value);
        const PropertyList::Encoded encoded = PropertyList::encode(value);
        QVERIFY2(encoded.ok(), qPrintable(encoded.error));
        // Our own reader is checked before the skip, so this part runs even without python3.
        QCOMPARE(PropertyList::decode(encoded.data).value, value);
        if (!nuvtest::hasPlistlib())
            QSKIP("python3 is not installed");
        QString error;
        const QByteArray json = nuvtest::readWithPlistlib(encoded.data, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Comparing parsed JSON documents ignores how the helper spaces or formats its output.
        QCOMPARE(QJsonDocument::fromJson(json), QJsonDocument::fromVariant(plistlibForm(value)));
    }
};

NUV_TEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
