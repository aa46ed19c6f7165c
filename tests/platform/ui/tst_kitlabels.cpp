#include "NuvTest.h"

#include "ShownWhole.h"

#include "platform/app/Clock.h"
#include "platform/ui/MorphingLabel.h"
#include "platform/ui/ShrinkLabel.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WrapLabel.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>

using namespace platform;

namespace {

qreal drawnWidth(const ShrinkLabel &label)
{
    return QFontMetricsF(label.fittedFont()).horizontalAdvance(label.shownText());
}

void setColor(QWidget &widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette pal = widget.palette();
    pal.setColor(role, color);
    widget.setPalette(pal);
}

// The picture of a label's morph from its text to another, at the morph's first frame (the clock
// stands still), and of the other text at rest; the label is then back at its first text.
struct Morph
{
    QImage midway;
    QImage resting;
};

Morph morph(MorphingLabel &label)
{
    const QString first = label.text();
    Morph m;
    label.setText(QStringLiteral("es nuestra motivación."));
    if (!label.isMorphing())
        return m;
    m.midway = label.grab().toImage();
    Clock::advance(label.morphDuration());
    if (!QTest::qWaitFor([&label] { return !label.isMorphing(); }))
        return {};
    m.resting = label.grab().toImage();
    label.setText(first);
    Clock::advance(label.morphDuration());
    if (!QTest::qWaitFor([&label] { return !label.isMorphing(); }))
        return {};
    return m;
}

// The rectangles a widget was asked to paint.
struct PaintLog : QObject
{
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
    QVector<QRect> rects;
};

// A see-through dark layer, as an alert or a pop-over lays over the window.
struct Shade : QWidget
{
    using QWidget::QWidget;
    static QColor colour() { return QColor(10, 16, 26, 115); }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour()); }
};

// A window with a card and a morphing label on it, drawn as the home screen's phrase is.
struct LabelStage
{
    QWidget window;
    QWidget *card;
    MorphingLabel *label;

    LabelStage()
        : card(new QWidget(&window))
        , label(new MorphingLabel(card))
    {
        window.setAutoFillBackground(true);
        setColor(window, QPalette::Window, QColor(238, 241, 246));
        window.resize(400, 140);
        card->setAutoFillBackground(true);
        setColor(*card, QPalette::Window, QColor(30, 110, 217));
        card->setGeometry(20, 30, 360, 80);
        label->setGeometry(0, 20, 360, 40);
        label->setFont(Theme::font(22, QFont::DemiBold));
        label->setAlignment(Qt::AlignCenter);
        setColor(*label, QPalette::WindowText, Qt::white);
        label->setTextShadow(Qt::black, 2.0);
        label->setMorphDuration(700);
        label->setText(QStringLiteral("Su satisfacción"));
        window.show();
    }

    QImage screen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// A wrapping label at the top of a shown card, the layout giving it its height.
struct WrapCard
{
    QWidget card;
    WrapLabel *label;

    WrapCard(const QString &text, const QFont &font, const QSize &size, int maximumLines = 0)
        : label(new WrapLabel(text, &card))
    {
        auto *column = new QVBoxLayout(&card);
        column->setContentsMargins(10, 10, 10, 10);
        label->setFont(font);
        label->setMaximumLineCount(maximumLines);
        column->addWidget(label);
        column->addStretch(1);
        card.resize(size);
        card.show();
    }
};

// Morphs both stages' labels to `to`, frame by frame (five frames 140 ms apart, then at rest), and
// checks with `same` what the screens show once both labels have painted each; `asFrameComes` runs
// as each frame comes due, with its number.
void morphSideBySide(LabelStage &a, LabelStage &b, const QString &to, const std::function<bool()> &same,
    const std::function<void(int)> &asFrameComes = {})
{
    PaintLog aPaints(a.label);
    PaintLog bPaints(b.label);
    a.label->setText(to);
    b.label->setText(to);
    QVERIFY(a.label->isMorphing() && b.label->isMorphing());
    for (int step = 1; step <= 5; ++step) {
        aPaints.rects.clear();
        bPaints.rects.clear();
        if (step > 1)
            Clock::advance(140);
        if (asFrameComes)
            asFrameComes(step);
        QTRY_VERIFY(!aPaints.rects.isEmpty() && !bPaints.rects.isEmpty());
        QTRY_VERIFY2(same(), qPrintable(QStringLiteral("frame %1").arg(step)));
    }
    Clock::advance(140);
    QTRY_VERIFY(!a.label->isMorphing() && !b.label->isMorphing());
    QTRY_VERIFY2(same(), "at rest");
}

// Restores the tests' "no animations" when a case that turned them on ends, even on failure.
struct AnimationsOn
{
    AnimationsOn() { Animation::setEnabled(true); }
    ~AnimationsOn() { Animation::setEnabled(false); }
};

} // namespace

class TestKitLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shrinkLabelFitsItsWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("minimumScale");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short text keeps its size") << "Ana" << 0.5 << false << false;
        QTest::newRow("long address shrinks to fit") << "tecnico.de.servicio@nuv.mx" << 0.5 << true << false;
        QTest::newRow("too long even at the minimum is elided")
            << QString(60, QLatin1Char('W')) << 0.5 << true << true;
        QTest::newRow("a small minimum lets far more fit")
            << "Mantenimiento preventivo de equipos de refrigeración" << 0.2 << true << false;
    }

    void shrinkLabelFitsItsWidth()
    {
        QFETCH(QString, text);
        QFETCH(qreal, minimumScale);
        QFETCH(bool, shrinks);
        QFETCH(bool, elided);
        ShrinkLabel label(text);
        label.setFont(Theme::font(20));
        label.setMinimumScaleFactor(minimumScale);
        label.resize(180, 30);

        QCOMPARE(label.fittedScale() < 1.0, shrinks);
        QVERIFY(label.fittedScale() >= minimumScale);
        QVERIFY(drawnWidth(label) <= 180.0);
        QCOMPARE(label.shownText() != text, elided);
        if (!shrinks)
            QCOMPARE(label.fittedFont().pixelSize(), 20);
        if (shrinks && !elided) // as large as fits: one pixel more would overflow
            QVERIFY(QFontMetricsF([&] {
                QFont f = label.fittedFont();
                f.setPixelSize(f.pixelSize() + 1);
                return f;
            }())
                        .horizontalAdvance(text)
                    > 180.0
                || label.fittedFont().pixelSize() == 20);
        // The label itself keeps the font it was given; only the drawing shrinks.
        QCOMPARE(label.font().pixelSize(), 20);
        QCOMPARE(label.text(), text);
    }

    void shrinkLabelLetsLayoutsSqueezeIt()
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new ShrinkLabel(QStringLiteral("tecnico.de.servicio@nuv.mx"), &row);
        label->setFont(Theme::font(20));
        layout->addWidget(label);
        QVERIFY(label->minimumSizeHint().width() < label->sizeHint().width());
        row.resize(label->sizeHint().width() * 2 / 3, 40);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(label->width() < label->sizeHint().width());
        QVERIFY(label->fittedScale() < 1.0);
        QCOMPARE(label->shownText(), label->text());
    }

    void shrinkLabelKeepsItsTextForScreenReaders()
    {
        ShrinkLabel label(QStringLiteral("Élida Soto"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Élida Soto"));
    }

    // A wrapping label shows all of its text inside its width: between words where it can, inside
    // a word only where that word alone is wider than a line; its layout gives it the height.
    void wrapLabelShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wordsKeptWhole");
        QTest::newRow("a web address")
            << "https://etiquetas.example/equipo?empresa=Hospital%20Central&SerialNum=HC-2291-0087" << false;
        QTest::newRow("words") << "Analizador hematológico automático de cinco partes con cargador" << true;
        QTest::newRow("a line break of its own") << "Calle 5\nColonia Centro" << true;
    }
    void wrapLabelShowsItsWholeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, wordsKeptWhole);
        WrapCard card(text, Theme::font(16, QFont::DemiBold), QSize(200, 400));
        QVERIFY(QTest::qWaitForWindowExposed(&card.card));
        WrapLabel *label = card.label;

        const QStringList lines = label->shownLines();
        QVERIFY(lines.size() > 1);
        const QString problem = nuvtest::notShownWhole(label);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (wordsKeptWhole) {
            QStringList words;
            for (const QString &line : lines)
                words += line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(words, text.simplified().split(QLatin1Char(' ')));
        }
        // The layout gives it the height of its lines at its width, no more.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        QCOMPARE(label->text(), text);
    }

    // A label held to two lines, as an e-mail address is shown: on one line when it fits, on two
    // when it needs them (the domain after the "@" when the name fits a line), and cut with "…"
    // after a whole letter when even two are not enough. The text stays its size throughout.
    void wrapLabelHeldToTwoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // when known exactly
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits one line") << "ana@nuv.mx" << QStringList { "ana@nuv.mx" } << false;
        QTest::newRow("name, then the domain")
            << "juan.perez.hernandez@serviciosindustriales.mx"
            << QStringList { "juan.perez.hernandez@", "serviciosindustriales.mx" } << false;
        QTest::newRow("a name longer than a line")
            << "mantenimientopreventivoycorrectivo@nuv.mx" << QStringList() << false;
        QTest::newRow("too long for two lines")
            << "mantenimiento.preventivo.y.correctivo.equipos@corporacionindustrialdelnorte.com.mx"
            << QStringList() << true;
        // Written with separate accents: a cut never parts a letter from its accent.
        QTest::newRow("accents written apart")
            << QStringLiteral("María José Núñez Ibáñez, técnica de refrigeración y aire acondicionado")
                   .normalized(QString::NormalizationForm_D)
            << QStringList() << true;
    }
    void wrapLabelHeldToTwoLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(bool, cut);
        WrapCard card(text, Theme::font(16), QSize(220, 300), 2);
        QVERIFY(QTest::qWaitForWindowExposed(&card.card));
        WrapLabel *label = card.label;

        const QStringList shown = label->shownLines();
        if (!lines.isEmpty())
            QCOMPARE(shown, lines);
        QVERIFY(!shown.isEmpty() && shown.size() <= 2);
        const QFontMetricsF metrics(label->font());
        for (const QString &line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
        QCOMPARE(label->font().pixelSize(), 16);
        // The layout gives it the height of what it shows.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        QCOMPARE(label->text(), text);

        const QString problem = nuvtest::notShownWhole(label);
        QCOMPARE(problem.isEmpty(), !cut);
        if (!cut)
            return;
        // Cut at the end of the second line, after a whole letter.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.last().endsWith(QChar(0x2026)), qPrintable(shown.last()));
        const QString kept = (shown.first() + shown.last()).chopped(1).remove(QChar::LineSeparator);
        QVERIFY(text.startsWith(kept));
        QVERIFY(kept.size() > shown.first().size() + 3);
        QVERIFY(!text.at(kept.size()).isMark());
    }

    void morphingLabelWithoutAnimationsChangesAtOnce()
    {
        MorphingLabel label;
        label.show();
        QSignalSpy started(&label, &MorphingLabel::morphingStarted);
        label.setText(QStringLiteral("Su satisfacción"));
        label.setText(QStringLiteral("es nuestra motivación."));
        QCOMPARE(label.text(), QStringLiteral("es nuestra motivación."));
        QVERIFY(!label.isMorphing());
        QCOMPARE(label.progress(), 1.0);
        QCOMPARE(started.count(), 0);
    }

    // The shadow darkens around the letters, at rest and mid-morph; without one, white letters on
    // grey only lighten it.
    void morphingLabelDrawsItsShadow_data()
    {
        QTest::addColumn<bool>("morphing");
        QTest::newRow("at rest") << false;
        QTest::newRow("morphing") << true;
    }

    void morphingLabelDrawsItsShadow()
    {
        QFETCH(bool, morphing);
        AnimationsOn animations;
        const auto darkestOf = [morphing](const QColor &shadow) {
            QWidget card; // grey, under the label
            card.setAutoFillBackground(true);
            setColor(card, QPalette::Window, QColor(128, 128, 128));
            card.resize(320, 40);
            auto *label = new MorphingLabel(&card);
            label->setFont(Theme::font(Theme::titleSize, QFont::DemiBold));
            label->setAlignment(Qt::AlignCenter);
            setColor(*label, QPalette::WindowText, Qt::white);
            label->resize(320, 40);
            label->setMorphDuration(60 * 1000);
            label->setTextShadow(shadow, 2.0);
            card.show();
            label->setText(QStringLiteral("Su satisfacción"));
            if (morphing) {
                label->setText(QStringLiteral("es nuestra motivación."));
                if (!label->isMorphing())
                    return -1;
            }
            const QImage image = card.grab().toImage();
            int darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    darkest = qMin(darkest, qGray(image.pixel(x, y)));
            return darkest;
        };
        QCOMPARE(darkestOf(Qt::transparent), 128);
        QVERIFY(darkestOf(Qt::black) < 100);
    }

    void morphingLabelAnimatesBetweenTexts()
    {
        AnimationsOn animations;
        MorphingLabel label;
        label.setFont(Theme::font(Theme::titleSize, QFont::DemiBold));
        label.setAlignment(Qt::AlignCenter);
        label.resize(320, 40);
        label.setMorphDuration(120);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy started(&label, &MorphingLabel::morphingStarted);
        QSignalSpy finished(&label, &MorphingLabel::morphingFinished);

        // The very first text has nothing to morph from.
        label.setText(QStringLiteral("Su satisfacción"));
        QVERIFY(!label.isMorphing());

        label.setText(QStringLiteral("es nuestra motivación."));
        QVERIFY(label.isMorphing());
        QCOMPARE(started.count(), 1);
        // What the label says is the new text at once, for the screen and for a screen reader.
        QCOMPARE(label.text(), QStringLiteral("es nuestra motivación."));
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name),
            QStringLiteral("es nuestra motivación."));
        QVERIFY(!label.grab().isNull()); // paints mid-morph
        Clock::advance(120);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!label.isMorphing());
        QCOMPARE(label.progress(), 1.0);

        // Setting the same text again is no change.
        label.setText(QStringLiteral("es nuestra motivación."));
        QVERIFY(!label.isMorphing());

        // A new text in the middle of a morph ends the old one and starts from the text shown.
        label.setText(QStringLiteral("Su satisfacción"));
        label.setText(QStringLiteral("es nuestra motivación."));
        QCOMPARE(finished.count(), 2);
        QCOMPARE(started.count(), 3);
        Clock::advance(120);
        QTRY_COMPARE(finished.count(), 3);
    }

    // Letters and resting texts are kept across morphs; a change of look must not show the ones
    // drawn before it. After the change the label draws what a label given that look from the
    // start draws, mid-morph and at rest.
    void morphingLabelRedrawsKeptLettersForANewLook_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("shadow");
        QTest::addColumn<qreal>("blur");
        QTest::newRow("larger font") << 24 << QColor(Qt::white) << QColor(Qt::black) << 2.0;
        QTest::newRow("another colour") << 20 << QColor(Qt::yellow) << QColor(Qt::black) << 2.0;
        QTest::newRow("another shadow colour") << 20 << QColor(Qt::white) << QColor(Qt::red) << 2.0;
        QTest::newRow("wider shadow") << 20 << QColor(Qt::white) << QColor(Qt::black) << 4.0;
        QTest::newRow("shadow taken off") << 20 << QColor(Qt::white) << QColor(Qt::transparent) << 2.0;
    }

    void morphingLabelRedrawsKeptLettersForANewLook()
    {
        QFETCH(int, pixelSize);
        QFETCH(QColor, color);
        QFETCH(QColor, shadow);
        QFETCH(qreal, blur);
        AnimationsOn animations;
        const auto setLook
            = [](MorphingLabel &label, int size, const QColor &text, const QColor &under, qreal radius) {
                  label.setFont(Theme::font(size, QFont::DemiBold));
                  setColor(label, QPalette::WindowText, text);
                  label.setTextShadow(under, radius);
              };
        const auto shown = [](MorphingLabel &label) {
            label.setAlignment(Qt::AlignCenter);
            label.resize(320, 40);
            label.show();
            label.setText(QStringLiteral("Su satisfacción"));
            return QTest::qWaitForWindowExposed(&label);
        };

        MorphingLabel changed;
        setLook(changed, 20, Qt::white, Qt::black, 2.0);
        QVERIFY(shown(changed));
        const Morph before = morph(changed);
        setLook(changed, pixelSize, color, shadow, blur);
        const Morph after = morph(changed);

        MorphingLabel fresh;
        setLook(fresh, pixelSize, color, shadow, blur);
        QVERIFY(shown(fresh));
        const Morph expected = morph(fresh);
        QVERIFY(!before.midway.isNull() && !expected.midway.isNull());
        QVERIFY(before.midway != expected.midway); // the new look shows at all
        QCOMPARE(after.midway, expected.midway);
        QCOMPARE(after.resting, expected.resting);
    }

    // A frame repaints the letters that moved or faded, where they were and where they go, and
    // leaves the rest of the label alone; what the window then shows is what drawing it whole
    // draws, so no letter is left behind where it was.
    void morphingLabelRepaintsOnlyTheLettersThatChange()
    {
        AnimationsOn animations;
        QWidget card;
        card.setAutoFillBackground(true);
        setColor(card, QPalette::Window, QColor(90, 90, 90));
        card.resize(640, 60);
        auto *label = new MorphingLabel(&card);
        label->setGeometry(0, 10, 640, 40);
        label->setFont(Theme::font(20, QFont::DemiBold));
        label->setAlignment(Qt::AlignCenter);
        setColor(*label, QPalette::WindowText, Qt::white);
        label->setTextShadow(Qt::black, 2.0);
        label->setMorphDuration(700);
        const QString from = QStringLiteral("Su satisfacción");
        const QString to = QStringLiteral("es nuestra motivación.");
        label->setText(from);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        PaintLog paints(label);

        label->setText(to);
        QVERIFY(label->isMorphing());
        QTRY_VERIFY(!paints.rects.isEmpty()); // the first frame, whole
        QCoreApplication::processEvents();
        // The letters stay within the longer text's width and a shadow's reach of it.
        const QFontMetrics fm(label->font());
        const int reach = fm.horizontalAdvance(to) / 2 + 8;
        const QRect letters(label->width() / 2 - reach, 0, 2 * reach, label->height());
        const auto screenShowsWhatIsDrawn = [&card] {
            const QImage screen = card.screen()->grabWindow(card.winId()).toImage();
            return screen.convertToFormat(QImage::Format_RGB32)
                == card.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        for (int step = 1; step <= 4; ++step) {
            paints.rects.clear();
            Clock::advance(140);
            QTRY_VERIFY(!paints.rects.isEmpty());
            for (const QRect &r : std::as_const(paints.rects))
                QVERIFY2(letters.contains(r),
                    qPrintable(QStringLiteral("frame %1 repainted %2,%3 %4x%5")
                                   .arg(step)
                                   .arg(r.x())
                                   .arg(r.y())
                                   .arg(r.width())
                                   .arg(r.height())));
            QVERIFY2(screenShowsWhatIsDrawn(), qPrintable(QStringLiteral("frame %1").arg(step)));
        }
        Clock::advance(140);
        QTRY_VERIFY(!label->isMorphing());
        QVERIFY(screenShowsWhatIsDrawn());
    }

    // What is stacked over the label (a dimming layer over the window, a layer over the card) the
    // window paints over each frame of a morph, once: the screen shows the label as a window
    // without the layer shows it, with the layer laid over, whether the layer was there when the
    // morph began, came or went during it.
    void morphingLabelUnderALayerShowsItOnce_data()
    {
        QTest::addColumn<bool>("overWindow");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("dimming layer over the window") << true << true << true;
        QTest::newRow("layer over the card") << false << true << true;
        QTest::newRow("layer that comes mid-morph") << true << false << true;
        QTest::newRow("layer that goes mid-morph") << true << true << false;
    }

    void morphingLabelUnderALayerShowsItOnce()
    {
        QFETCH(bool, overWindow);
        QFETCH(bool, atStart);
        QFETCH(bool, atEnd);
        AnimationsOn animations;
        LabelStage covered;
        LabelStage bare; // the same without the layer
        QWidget *holder = overWindow ? &covered.window : covered.card;
        auto *layer = new Shade(holder);
        layer->setGeometry(holder->rect());
        layer->setVisible(atStart);
        QVERIFY(QTest::qWaitForWindowExposed(&covered.window));
        QVERIFY(QTest::qWaitForWindowExposed(&bare.window));
        const QRect layerArea(layer->mapTo(&covered.window, QPoint(0, 0)), layer->size());

        const auto showsOnce = [&] {
            QImage expected = bare.screen();
            if (layer->isVisible())
                QPainter(&expected).fillRect(layerArea, Shade::colour());
            return covered.screen() == expected;
        };
        morphSideBySide(covered, bare, QStringLiteral("es nuestra motivación."), showsOnce, [&](int step) {
            if (step == 3)
                layer->setVisible(atEnd);
        });
    }

    // A morph ends with the resting text over what lay under the label; on a card of its own colour
    // or a see-through one (the window shows through it), the screen then shows what drawing the
    // window afresh shows.
    void morphingLabelEndsOverWhatLiesUnderIt_data()
    {
        QTest::addColumn<int>("cardAlpha");
        QTest::newRow("card of its own colour") << 255;
        QTest::newRow("see-through card") << 120;
    }

    void morphingLabelEndsOverWhatLiesUnderIt()
    {
        QFETCH(int, cardAlpha);
        AnimationsOn animations;
        LabelStage stage;
        setColor(*stage.card, QPalette::Window, QColor(30, 110, 217, cardAlpha));
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.label->setText(QStringLiteral("es nuestra motivación."));
        QVERIFY(stage.label->isMorphing());
        Clock::advance(stage.label->morphDuration());
        QTRY_VERIFY(!stage.label->isMorphing());
        QTRY_COMPARE(stage.screen(), stage.window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A label that goes back and forth between two texts shows again the frames it composed the
    // first time, over what lay under it then: once that has changed (the card's colour, a stripe
    // laid under the label or taken away), the next morph shows it, frame by frame as a label that
    // never morphed before does.
    void morphingLabelShowsKeptFramesOverWhatLiesUnderItNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << QString();
        QTest::newRow("card of another colour") << QStringLiteral("colour");
        QTest::newRow("stripe laid under the label") << QStringLiteral("stripe");
        QTest::newRow("stripe taken away") << QStringLiteral("no stripe");
    }

    void morphingLabelShowsKeptFramesOverWhatLiesUnderItNow()
    {
        QFETCH(QString, change);
        AnimationsOn animations;
        LabelStage kept;
        LabelStage fresh;
        QVERIFY(QTest::qWaitForWindowExposed(&kept.window));
        QVERIFY(QTest::qWaitForWindowExposed(&fresh.window));
        // A see-through stripe across the card, under the label.
        const auto layStripe = [](LabelStage &stage) {
            auto *stripe = new Shade(stage.card);
            stripe->setObjectName(QStringLiteral("stripe"));
            stripe->setGeometry(0, 30, stage.card->width(), 12);
            stripe->lower();
            stripe->show();
        };
        if (change == QLatin1String("no stripe")) {
            layStripe(kept);
            layStripe(fresh);
        }
        const QString first = kept.label->text();
        const QString second = QStringLiteral("es nuestra motivación.");
        for (const QString &text : { second, first }) {
            kept.label->setText(text);
            QVERIFY(kept.label->isMorphing());
            Clock::advance(kept.label->morphDuration());
            QTRY_VERIFY(!kept.label->isMorphing());
        }
        for (LabelStage *stage : { &kept, &fresh }) {
            if (change == QLatin1String("colour"))
                setColor(*stage->card, QPalette::Window, QColor(200, 60, 40));
            else if (change == QLatin1String("stripe"))
                layStripe(*stage);
            else if (change == QLatin1String("no stripe"))
                delete stage->card->findChild<Shade *>(QStringLiteral("stripe"));
        }
        QTRY_COMPARE(kept.screen(), fresh.screen());
        morphSideBySide(kept, fresh, second, [&] { return kept.screen() == fresh.screen(); });
    }
};

NUV_TEST_MAIN(TestKitLabels)
#include "tst_kitlabels.moc"
