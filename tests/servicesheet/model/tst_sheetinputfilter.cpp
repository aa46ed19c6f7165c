/*
 * Checks the pure text rules of the service sheet form: whether typed or pasted text is accepted,
 * what text an edit inserted, and whether a typed company name resembles one already on record.
 * Each rule is a free function taking strings, so the tests are data rows with no form or database
 * involved.
 */
#include "NuvTest.h"

#include "servicesheet/model/SheetInputFilter.h"
#include "servicesheet/model/SimilarCompany.h"

// The form's character filter and the similar-company check: the two rules of the form that
// judge text.
class TestSheetInputFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacementIsJudgedWhole_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("accepted");
        // An empty replacement, that is a deletion, is accepted.
        QTest::newRow("deletion") << QString() << true;
        QTest::newRow("letters, digits, blank") << QStringLiteral("Av Juarez 12") << true;
        // The whole replacement is refused if any one character is outside the set: the accented ú
        // sinks Ñandú, though Ñ alone passes.
        QTest::newRow("eñe beside an accented vowel") << QStringLiteral("Ñandú") << false;
        QTest::newRow("eñe alone") << QStringLiteral("Muñoz PEÑA") << true;
        // Signs of the set, several of them outside ASCII.
        QTest::newRow("signs of the set") << QStringLiteral("_.@-,()&=%$·!|#¢∞¬÷≠") << true;
        QTest::newRow("accented vowel") << QStringLiteral("é") << false;
        QTest::newRow("pasted text with a slash") << QStringLiteral("Calle 5/B") << false;
        QTest::newRow("colon") << QStringLiteral("10:30") << false;
        QTest::newRow("plus") << QStringLiteral("+52 33") << false;
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil") << false;
        QTest::newRow("double quote") << QStringLiteral("\"A\"") << false;
        QTest::newRow("line break") << QStringLiteral("a\nb") << false;
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << false;
    }

    void replacementIsJudgedWhole()
    {
        QFETCH(QString, replacement);
        QFETCH(bool, accepted);
        QCOMPARE(sheetinput::acceptsReplacement(replacement), accepted);
    }

    // The set holds 85 characters, so adding or removing one changes this count.
    void theSetHoldsItsEightyFiveCharacters() { QCOMPARE(sheetinput::acceptableCharacters().size(), 85); }

    void insertedTextIsWhatTheChangeBroughtIn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("typed at the end")
            << QStringLiteral("Quer") << QStringLiteral("Quere") << QStringLiteral("e");
        QTest::newRow("typed in the middle")
            << QStringLiteral("Qro") << QStringLiteral("Qu ro") << QStringLiteral("u ");
        // Selection bcde replaced by XY: the common prefix a and suffix f are stripped, leaving
        // XY.
        QTest::newRow("paste over a selection")
            << QStringLiteral("abcdef") << QStringLiteral("aXYf") << QStringLiteral("XY");
        QTest::newRow("deletion") << QStringLiteral("Querétaro") << QStringLiteral("Queétaro") << QString();
        // From aa to aaa the inserted text is a single a, whichever position it was typed at.
        QTest::newRow("repeated letter")
            << QStringLiteral("aa") << QStringLiteral("aaa") << QStringLiteral("a");
        // The shared prefix includes the accent, so only the blank and 2 are returned.
        QTest::newRow("accent kept in the old text")
            << QStringLiteral("Querétaro") << QStringLiteral("Querétaro 2") << QStringLiteral(" 2");
    }

    void insertedTextIsWhatTheChangeBroughtIn()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, inserted);
        QCOMPARE(sheetinput::insertedText(before, after), inserted);
    }

    void similarCompanies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("similar");
        using V = similarcompany::Verdict;
        const QStringList acme { QStringLiteral("ACME"), QStringLiteral("ACME INDUSTRIAL DEL NORTE") };
        // A one-word known name contained in a longer known name: typed ACME is matched to the
        // longer name, not to itself.
        QTest::newRow("chosen one-word company: the longer name holds it") << QStringLiteral(
            "ACME") << acme << int(V::Similar) << QStringLiteral("ACME INDUSTRIAL DEL NORTE");
        // The comparison folds case, accents and dots: a.c.m.é matches ACME SA DE CV.
        QTest::newRow("lower case, accent and dots")
            << QStringLiteral("a.c.m.é") << QStringList { QStringLiteral("ACME SA DE CV") } << int(V::Similar)
            << QStringLiteral("ACME SA DE CV");
        QTest::newRow("a piece of a word counts") << QStringLiteral("indus") << acme << int(V::Similar)
                                                  << QStringLiteral("ACME INDUSTRIAL DEL NORTE");
        QTest::newRow("tilde folds") << QStringLiteral("Peña")
                                     << QStringList { QStringLiteral("PENA HERMANOS") } << int(V::Similar)
                                     << QStringLiteral("PENA HERMANOS");
        // Blanks and dots fold to nothing, and the result matches the first known name.
        QTest::newRow("only blanks and dots")
            << QStringLiteral(" . ") << acme << int(V::Similar) << QStringLiteral("ACME");
        QTest::newRow("nothing in common")
            << QStringLiteral("Frio Max") << acme << int(V::NotSimilar) << QString();
        // A typed name equal to the only known name is Unchanged, not Similar.
        QTest::newRow("only itself on record")
            << QStringLiteral("ACME") << QStringList { QStringLiteral("ACME") } << int(V::Unchanged)
            << QString();
        // Empty input is Unchanged and leaves found empty.
        QTest::newRow("nothing typed") << QString() << acme << int(V::Unchanged) << QString();
    }

    void similarCompanies()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, known);
        QFETCH(int, verdict);
        QFETCH(QString, similar);
        // In every row whose verdict is not Similar, found is expected to stay empty.
        QString found;
        QCOMPARE(int(similarcompany::check(typed, known, &found)), verdict);
        QCOMPARE(found, similar);
    }
};

NUV_TEST_MAIN(TestSheetInputFilter)
#include "tst_sheetinputfilter.moc"
