#pragma once

// The sheet preview as the form opens it: a signed-in technician (counter 41, prefix "JP"), a
// sheet in progress in the user defaults, and the preview presented over the front screen.

#include "AccountFixture.h"

#include "platform/app/Clock.h"
#include "platform/web/Pdf.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/preview/WebViewController.h"
#include "technician/TechnicianSession.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

namespace previewtest {

using namespace accounttest;

inline InProgressSheet sampleSheet(const QString &empresa = QStringLiteral("Hospital Civil"))
{
    using K = InProgressSheet;
    InProgressSheet s;
    s.setText(K::Empresa, empresa);
    s.setText(K::Direccion, QStringLiteral("Av. Juárez 120, Centro"));
    s.setText(K::Estado, QStringLiteral("Jalisco"));
    s.setText(K::Ciudad, QStringLiteral("Guadalajara"));
    s.setText(K::Telefono, QStringLiteral("33 3614 5500"));
    s.setText(K::Celular, QStringLiteral("33 1234 5678"));
    s.setText(K::Correo, QStringLiteral("biomedica@hcg.mx"));
    s.setText(K::NumSerie, QStringLiteral("SN-4471"));
    s.setText(K::Marca, QStringLiteral("Medix"));
    s.setText(K::Modelo, QStringLiteral("Vita 300"));
    s.setText(K::Equipo, QStringLiteral("Monitor de signos vitales"));
    s.setText(K::Accesorios, QStringLiteral("Brazalete, sensor de oximetría"));
    s.setText(K::Departamento, QStringLiteral("Urgencias"));
    s.setText(K::Falla, QStringLiteral("La pantalla se apaga al medir la presión."));
    s.setText(K::FolioG, QStringLiteral("G-118"));
    s.setText(K::DiasG, QStringLiteral("90"));
    s.setText(K::Inspeccion, QStringLiteral("Conector de la fuente flojo; batería al 40 %."));
    s.setText(K::Actividades, QStringLiteral("Se cambió el conector y se calibró el módulo de presión."));
    s.setText(K::Observaciones, QStringLiteral("Equipo funcionando correctamente."));
    s.setBoolean(K::Preventivo, true);
    s.setBoolean(K::Diagnostico, true);
    return s;
}

// A photo with some detail, so that its JPEG is like a camera's.
inline QImage samplePhoto(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.darker(250));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, w / 100.0));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPointF(w * (i + 1) / 13.0, h / 2.0), w / 30.0, h / 4.0);
    return image;
}

struct Preview
{
    std::unique_ptr<shelltest::App> app;
    QString uid;

    bool start(const QString &counter = QStringLiteral("41"))
    {
        freshDevice();
        app = std::make_unique<shelltest::App>();
        uid = signIn(QStringLiteral("juan.perez@taller.mx"));
        if (uid.isEmpty())
            return false;
        QVariantMap node = record(QStringLiteral("Juan"), QStringLiteral("Pérez"), QStringLiteral("JP"));
        node.insert(QStringLiteral("Folio"), counter);
        if (!put(QStringLiteral("Users/") + uid, node))
            return false;
        TechnicianIdentity::setName(QStringLiteral("Juan"));
        TechnicianIdentity::setApellido(QStringLiteral("Pérez"));
        TechnicianIdentity::setPrefix(QStringLiteral("JP"));
        return true;
    }

    // The preview made as the "ToPdf" segue makes it, given the photos, and presented.
    WebViewController *open(const QList<QImage> &photos = {})
    {
        auto *screen = qobject_cast<WebViewController *>(
            app->board.instantiateViewController(QLatin1String(servicesheetscreens::webView)));
        if (!screen)
            return nullptr;
        screen->setProperty("DataImage", QVariant::fromValue(photos));
        app->front()->present(screen, false);
        return screen;
    }
};

// Moves the clock until the preview has built its PDF `count` times in all.
inline bool waitForBuilds(QSignalSpy &built, int count)
{
    return QTest::qWaitFor(
        [&] {
            platform::Clock::advance(100);
            return built.count() >= count;
        },
        20000);
}

// The text of each page, read back through Qt PDF.
inline QStringList pdfPages(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QStringList texts;
    for (int i = 0; i < document.pageCount(); ++i)
        texts << document.getAllText(i).text();
    return texts;
}

// The height of each word's box on the first page, read by the PDF text tool: a box is as tall as
// the font the word is set in. A word found twice keeps its first box.
inline QHash<QString, double> wordHeights(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), path, QStringLiteral("-") });
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QHash<QString, double> heights;
    for (auto m = word.globalMatch(QString::fromUtf8(tool.readAllStandardOutput())); m.hasNext();) {
        const auto found = m.next();
        if (!heights.contains(found.captured(3)))
            heights.insert(found.captured(3), found.captured(2).toDouble() - found.captured(1).toDouble());
    }
    return heights;
}

// How many images a PDF file as the print renderer writes it holds.
inline qsizetype imagesIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count("/Subtype /Image") : -1;
}

} // namespace previewtest
