// What building a sheet's PDF costs in the application, against an external HTML-to-PDF converter
// (wkhtmltopdf) given the same two filled pages.
//
//   bench/servicesheet/preview/bench_sheetpdf.sh     installs the converter if needed, then runs this
//   build/test/bench_sheetpdf [runs]                 the comparison (the converter must be installed)
//
// Each side runs as its own process, several times; the figures are the median CPU time (user +
// system) and the median peak resident memory, read from the kernel when the process ends. The
// application's side does the whole build: fills both templates, decodes and scales six
// 1600-pixel JPEG photos, prints both pages and joins them. The converter gets the two pages as
// the application filled them.
//
// What the photos cost the build is counted in instructions under callgrind (the machine's load
// does not move them): the build with the photos less the same build without them, against a
// floor that does only what a photo needs (decode the original once, scale it to its printed
// size, encode it once).

#include "BenchSupport.h"
#include "platform/web/Pdf.h"
#include "servicesheet/model/SheetPlaceholders.h"
#include "servicesheet/model/TemplateFill.h"
#include "servicesheet/preview/SheetPdf.h"
#include "technician/SignatureText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int photoCount = 6;

InProgressSheet benchSheet()
{
    using K = InProgressSheet;
    InProgressSheet s;
    s.setText(K::Empresa, QStringLiteral("Hospital Civil de Occidente"));
    s.setText(K::Direccion, QStringLiteral("Av. Juárez 120, Centro"));
    s.setText(K::Estado, QStringLiteral("Jalisco"));
    s.setText(K::Ciudad, QStringLiteral("Guadalajara"));
    s.setText(K::Telefono, QStringLiteral("33 3614 5500"));
    s.setText(K::Celular, QStringLiteral("33 1234 5678"));
    s.setText(K::Correo, QStringLiteral("biomedica@hco.mx"));
    s.setText(K::NumSerie, QStringLiteral("SN-4471"));
    s.setText(K::Marca, QStringLiteral("Medix"));
    s.setText(K::Modelo, QStringLiteral("Vita 300"));
    s.setText(K::Equipo, QStringLiteral("Monitor de signos vitales"));
    s.setText(K::Accesorios, QStringLiteral("Brazalete, sensor de oximetría, cable de poder"));
    s.setText(K::Departamento, QStringLiteral("Urgencias"));
    s.setText(K::Falla, QStringLiteral("La pantalla se apaga al iniciar la medición de presión."));
    s.setText(K::FolioG, QStringLiteral("G-118"));
    s.setText(K::DiasG, QStringLiteral("90"));
    s.setText(
        K::Inspeccion, QStringLiteral("Conector de la fuente flojo; batería al 40 %; carcasa sin daños."));
    s.setText(K::Actividades,
        QStringLiteral("Se cambió el conector de la fuente.\nSe calibró el módulo de presión no invasiva.\n"
                       "Pruebas de funcionamiento con simulador."));
    s.setText(K::Observaciones,
        QStringLiteral("Equipo funcionando correctamente. Se recomienda cambiar la batería."));
    s.setBoolean(K::Preventivo, true);
    s.setBoolean(K::Correctivo, true);
    return s;
}

QString signatureText()
{
    QImage image(600, 220, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(16, 26, 43), 5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(QPointF(30, 160));
    path.cubicTo(120, 20, 200, 220, 300, 100);
    path.cubicTo(380, 10, 450, 200, 570, 80);
    p.drawPath(path);
    p.end();
    return SignatureText::fromImage(image);
}

// A camera-like 1600 x 1200 photo: gradients, shapes and sensor noise.
QImage cameraPhoto(int index)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1600, 1200);
    g.setColorAt(0, QColor::fromHsv((index * 53) % 360, 120, 200));
    g.setColorAt(1, QColor::fromHsv((index * 53 + 90) % 360, 160, 70));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37 + index * 11) % 360, 140, 220, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(40 * i, 600 + 400 * std::sin(i * 0.7 + index)), 90, 60);
    }
    p.end();
    QRandomGenerator rng(quint32(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

QString photoPath(const QString &dir, int i)
{
    return dir + QStringLiteral("/foto%1.jpg").arg(i);
}

struct FilledPages
{
    QString sheet;
    QString annex;
};

// Everything the preview does before printing: the templates filled, the photos decoded and made
// ready for the annex.
FilledPages fill(const QString &dir, int taken = photoCount)
{
    SheetPageSources sources;
    sources.sheet = benchSheet();
    sources.name = QStringLiteral("Juan");
    sources.apellido = QStringLiteral("Pérez");
    sources.clienteName = QStringLiteral("Dra. Laura Ruiz");
    sources.firmaCliente = signatureText();
    sources.firmaTecnico = signatureText();
    sources.now = QDateTime(QDate(2019, 3, 7), QTime(9, 5));
    sources.folio = QStringLiteral("JP0042");
    QList<AnnexPhoto> photos;
    for (int i = 0; i < taken; ++i) {
        QFile file(photoPath(dir, i));
        file.open(QIODevice::ReadOnly);
        photos << annexPhoto(&file);
    }
    return { fillTemplate(*sheetpdf::readTemplate(sheetpdf::sheetTemplate), sheetPagePlaceholders(sources)),
        fillTemplate(*sheetpdf::readTemplate(sheetpdf::annexTemplate),
            annexPlaceholders(sources.now, sources.folio, photos)) };
}

// The application's side, in a process of its own, with the first `photos` photos.
int buildSheetPdf(const QString &dir, int photos);

long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The build as the running application pays for it: CPU time from the first step to the stored
// PDF, and how far the process's peak memory rose above what it held before (written to
// build.txt for the comparison).
int buildInProcess(const QString &dir)
{
    const long rssBefore = statusKiB("VmRSS:");
    const double cpuBefore = processCpuSeconds();
    const int status = buildSheetPdf(dir, photoCount);
    const double cpu = processCpuSeconds() - cpuBefore;
    const long rise = statusKiB("VmHWM:") - rssBefore;
    QFile out(dir + QStringLiteral("/build.txt"));
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::number(cpu, 'f', 6) + ' ' + QByteArray::number(qint64(rise)));
    return status;
}

int buildSheetPdf(const QString &dir, int photos)
{
    const FilledPages pages = fill(dir, photos);
    QString error;
    const QByteArray sheet = sheetpdf::renderPage(pages.sheet, sheetpdf::templateBaseUrl(), &error);
    const QByteArray annex = sheetpdf::renderPage(pages.annex, sheetpdf::templateBaseUrl(), &error);
    const QByteArray pdf = sheetpdf::joinSheet(sheet, annex, &error);
    QFile out(dir + QStringLiteral("/nuvapp.pdf"));
    if (pdf.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) {
        std::fprintf(stderr, "build failed: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// The least a photo needs: its original decoded once, scaled to the size it prints at, encoded once.
int photoFloor(const QString &dir)
{
    qint64 bytes = 0;
    for (int i = 0; i < photoCount; ++i) {
        const QImage original(photoPath(dir, i));
        const QImage scaled = original.scaled(fitInSquare(original.size(), annexPhotoSide) * annexPhotoScale,
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (!writer.write(scaled))
            return 1;
        bytes += jpeg.size();
    }
    return bytes > 0 ? 0 : 1;
}

// One counted run (under callgrind): "build", "build-no-photos" or "floor".
int countedRun(const QString &what, const QString &dir)
{
    return bench::counted(nullptr, [&] {
        if (what == QLatin1String("floor"))
            return photoFloor(dir);
        return buildSheetPdf(dir, what == QLatin1String("build") ? photoCount : 0);
    });
}

struct Usage
{
    double cpuSeconds = 0;
    long peakKiB = 0;
    int status = 0;
};

Usage runChild(const std::vector<std::string> &args)
{
    Usage usage;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The converter prints progress and warnings; the figures are what matters here.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru {};
    wait4(pid, &status, 0, &ru);
    usage.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
        + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    usage.peakKiB = ru.ru_maxrss;
    usage.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage;
}

template<typename T> T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures
{
    double cpu;
    long peak;
};

// One run is every command in turn: its CPU time is their sum, its peak memory their largest.
bool measure(const char *label, const std::vector<std::vector<std::string>> &commands, int runs, Figures *out)
{
    std::vector<double> cpu;
    std::vector<long> peak;
    for (int i = 0; i < runs; ++i) {
        double runCpu = 0;
        long runPeak = 0;
        for (const auto &args : commands) {
            const Usage u = runChild(args);
            if (u.status != 0) {
                std::fprintf(stderr, "%s failed (exit %d)\n", label, u.status);
                return false;
            }
            runCpu += u.cpuSeconds;
            runPeak = std::max(runPeak, u.peakKiB);
        }
        cpu.push_back(runCpu);
        peak.push_back(runPeak);
    }
    *out = { median(cpu), median(peak) };
    std::printf("%-28s CPU %7.3f s   peak memory %7.1f MiB   (median of %d)\n", label, out->cpu,
        out->peak / 1024.0, runs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--build") == 0) {
        QGuiApplication app(argc, argv);
        return buildInProcess(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return countedRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf"));
    if (converter.isEmpty()) {
        std::fprintf(
            stderr, "wkhtmltopdf is not installed: run bench/servicesheet/preview/bench_sheetpdf.sh\n");
        return 2;
    }

    QTemporaryDir work;
    const QString dir = work.path();
    for (int i = 0; i < photoCount; ++i)
        cameraPhoto(i).save(photoPath(dir, i), "JPEG", 90);
    const FilledPages pages = fill(dir);
    for (const auto &[name, html] : { std::pair { QStringLiteral("hoja.html"), pages.sheet },
             std::pair { QStringLiteral("anexo.html"), pages.annex } }) {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(html.toUtf8());
    }

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string d = dir.toStdString();
    std::printf(
        "Sheet PDF: sheet page + annex of %d photos of 1600 x 1200 (JPEG), %d runs each\n", photoCount, runs);
    Figures ours {}, theirs {};
    if (!measure("in-process build", { { self, "--build", d } }, runs, &ours))
        return 1;
    // Debian's build of the converter takes one input document per run: one run per page.
    const auto convert = [&](const std::string &html, const std::string &pdf) {
        return std::vector<std::string> { converter.toStdString(), "--quiet", "--page-size", "Letter",
            "--margin-top", "10mm", "--margin-bottom", "10mm", "--margin-left", "12mm", "--margin-right",
            "12mm", d + "/" + html, d + "/" + pdf };
    };
    if (!measure("wkhtmltopdf (2 HTML files)",
            { convert("hoja.html", "wk1.pdf"), convert("anexo.html", "wk2.pdf") }, runs, &theirs))
        return 1;
    platform::Pdf::merge({ dir + QStringLiteral("/wk1.pdf"), dir + QStringLiteral("/wk2.pdf") },
        dir + QStringLiteral("/wk.pdf"));

    // The build inside the running application: the last runs' own figures.
    std::vector<double> inCpu;
    std::vector<long> inRise;
    for (int i = 0; i < runs; ++i) {
        if (runChild({ self, "--build", d }).status != 0)
            return 1;
        QFile f(dir + QStringLiteral("/build.txt"));
        f.open(QIODevice::ReadOnly);
        const QList<QByteArray> parts = f.readAll().split(' ');
        inCpu.push_back(parts.value(0).toDouble());
        inRise.push_back(parts.value(1).toLong());
    }
    const Figures inApp { median(inCpu), median(inRise) };
    std::printf("%-28s CPU %7.3f s   peak memory %7.1f MiB   (in the running process, median of %d)\n",
        "in-process build, build only", inApp.cpu, inApp.peak / 1024.0, runs);
    std::printf("whole process / wkhtmltopdf: CPU %.2f, peak memory %.2f (process start-up included)\n",
        ours.cpu / theirs.cpu, double(ours.peak) / double(theirs.peak));
    const double cpuRatio = inApp.cpu / theirs.cpu;
    const double memRatio = double(inApp.peak) / double(theirs.peak);
    const bool cpuMet = cpuRatio <= 0.5 && memRatio <= 0.5;
    std::printf(
        "ratio in-process / wkhtmltopdf: CPU %.2f, peak memory %.2f (target: at most 0.50 each) -> %s\n",
        cpuRatio, memRatio, cpuMet ? "met" : "NOT met");
    std::printf("pages: in-process %d, wkhtmltopdf %d\n",
        platform::Pdf::pageCount(dir + QStringLiteral("/nuvapp.pdf")),
        platform::Pdf::pageCount(dir + QStringLiteral("/wk.pdf")));

    // The photos as the annex holds them: what the PDF should carry of them, and little more.
    qint64 photoBytes = 0;
    for (int i = 0; i < photoCount; ++i) {
        QFile file(photoPath(dir, i));
        file.open(QIODevice::ReadOnly);
        photoBytes += QByteArray::fromBase64(annexPhoto(&file).base64.toLatin1()).size();
    }
    std::printf("file sizes: in-process PDF %.0f KB (its %d photos as JPEG: %.0f KB), wkhtmltopdf %.0f KB\n",
        QFileInfo(dir + QStringLiteral("/nuvapp.pdf")).size() / 1024.0, photoCount, photoBytes / 1024.0,
        QFileInfo(dir + QStringLiteral("/wk.pdf")).size() / 1024.0);
    // Kept before the counted runs below write their own builds over them.
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        const QString keep = qEnvironmentVariable("BENCH_KEEP");
        QDir().mkpath(keep);
        for (const QString &f : { QStringLiteral("nuvapp.pdf"), QStringLiteral("wk.pdf"),
                 QStringLiteral("hoja.html"), QStringLiteral("anexo.html") }) {
            QFile::remove(keep + QLatin1Char('/') + f);
            QFile::copy(dir + QLatin1Char('/') + f, keep + QLatin1Char('/') + f);
        }
    }

    // The photos' work, counted.
    const QString counts = dir + QStringLiteral("/callgrind.out");
    const auto count = [&](const char *what) {
        return bench::callgrindInstructions({ QStringLiteral("--count"), QLatin1String(what), dir }, counts);
    };
    const double withPhotos = count("build");
    const double withoutPhotos = count("build-no-photos");
    const double floor = count("floor");
    if (withPhotos <= 0 || withoutPhotos <= 0 || floor <= 0) {
        std::printf("instructions could not be counted (valgrind with callgrind is needed)\n");
        return 2;
    }
    const double photoWork = withPhotos - withoutPhotos;
    const double photoRatio = photoWork / floor;
    std::printf(
        "instructions: build %.1f M, build without photos %.1f M, photos %.1f M (%.0f%% of the build)\n",
        withPhotos / 1e6, withoutPhotos / 1e6, photoWork / 1e6, 100.0 * photoWork / withPhotos);
    std::printf("photo floor (decode each original once, scale, encode once): %.1f M\n", floor / 1e6);
    std::printf("ratio photos / floor: %.2f (target: at most 1.50) -> %s\n", photoRatio,
        photoRatio <= 1.5 ? "met" : "NOT met");
    return cpuMet && photoRatio <= 1.5 ? 0 : 1;
}
