/*
 * Walks every .h and .cpp file under src/, extracts each #include with a regular expression, and
 * assigns the including file to a layer by its path prefix. Quoted includes that contain a slash
 * are checked against that layer's allowed prefixes. Angle-bracket includes from the model and the
 * widget-free platform layers are matched against the file names in the Qt Widgets include folder.
 * The data-driven rules test sends fixed paths through the same layerOf and allows functions, so
 * the rule table is tested directly and does not depend on the current tree.
 */
#include "NuvTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// The layers of the source tree, checked on every include of every file under src/:
//   platform areas only reach down (files < app < store < cloud, ui < web and device; the backend
//   stands on the files area alone so that cloudctl and a later server can use it without the
//   client, apart from headers that need nothing of the rest);
//   the model (technician/ and every feature's model/ folder) reaches only the platform's
//   widget-free areas and other model folders, and includes no Qt Widgets header;
//   screens reach anything below them, never the process entry or the tools;
//   the tools reach only the backend.
class TestLayering : public QObject
{
    Q_OBJECT

    struct Layer
    {
        QString name;
        QStringList allowed; // prefixes of include paths, relative to src/
    };

    static bool isModel(const QString &rel)
    {
        // Anchored at the start, so "servicesheet/model/X.h" and "technician/X.h" match but
        // "servicesheet/form/Y.h" does not; the feature folder name must be lowercase letters
        // only.
        static const QRegularExpression model(QStringLiteral("^([a-z]+/model/|technician/)"));
        return model.match(rel).hasMatch();
    }

    // The checks run in order and the first match wins, so "platform/cloud/backend/" must come
    // before "platform/cloud/", which would also match it. Any path that matches no test and is
    // not under app/ falls through to the screens layer.
    static Layer layerOf(const QString &rel)
    {
        const QString cloudError = QStringLiteral("platform/cloud/CloudError.h");
        const QString files = QStringLiteral("platform/files/");
        const QStringList widgetFree { files, QStringLiteral("platform/app/"),
            QStringLiteral("platform/store/"), QStringLiteral("platform/cloud/") };
        if (rel.startsWith(files))
            return { QStringLiteral("platform/files"), { files } };
        if (rel.startsWith(QLatin1String("platform/app/")))
            return { QStringLiteral("platform/app"), { files, QStringLiteral("platform/app/") } };
        if (rel.startsWith(QLatin1String("platform/store/")))
            return { QStringLiteral("platform/store"),
                { files, QStringLiteral("platform/app/"), QStringLiteral("platform/store/") } };
        // The backend may reach only the files area, itself and the CloudError.h header, so it
        // cannot pull in app, store or the rest of cloud.
        if (rel.startsWith(QLatin1String("platform/cloud/backend/")))
            return { QStringLiteral("platform/cloud/backend"),
                { files, QStringLiteral("platform/cloud/backend/"), cloudError } };
        if (rel.startsWith(QLatin1String("platform/cloud/")))
            return { QStringLiteral("platform/cloud"), widgetFree };
        if (rel.startsWith(QLatin1String("platform/ui/")))
            return { QStringLiteral("platform/ui"),
                { files, QStringLiteral("platform/app/"), QStringLiteral("platform/store/"),
                    QStringLiteral("platform/ui/") } };
        if (rel.startsWith(QLatin1String("platform/web/"))
            || rel.startsWith(QLatin1String("platform/device/"))) {
            // Keeps the first two segments, so "platform/web/x/Y.h" gives "platform/web/";
            // chopped(1) removes the slash to make the layer name "platform/web".
            const QString own = rel.section(QLatin1Char('/'), 0, 1) + QLatin1Char('/');
            return { own.chopped(1), widgetFree + QStringList { QStringLiteral("platform/ui/"), own } };
        }
        if (rel.startsWith(QLatin1String("tools/")))
            return { QStringLiteral("tools"),
                { QStringLiteral("tools/"), QStringLiteral("platform/cloud/backend/"), cloudError,
                    QStringLiteral("platform/cloud/CloudConfig.h") } };
        if (isModel(rel))
            return { QStringLiteral("model"),
                widgetFree + QStringList { QStringLiteral("technician/"), QStringLiteral("*/model/") } };
        if (rel.startsWith(QLatin1String("app/")))
            return { QStringLiteral("app"), { QString() } };
        // Screens: everything but the process entry and the tools.
        return { QStringLiteral("screens"),
            { QStringLiteral("platform/"), QStringLiteral("technician/"), QStringLiteral("common/"),
                QStringLiteral("shell/"), QStringLiteral("account/"), QStringLiteral("servicesheet/"),
                QStringLiteral("documents/"), QStringLiteral("statistics/") } };
    }

    static bool allows(const Layer &layer, const QString &included)
    {
        for (const QString &prefix : layer.allowed) {
            if (prefix == QLatin1String("*/model/")) {
                if (isModel(included))
                    return true;
            } else if (included.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

    static QSet<QString> widgetHeaders()
    {
        QSet<QString> names;
        // Only file names are collected, not paths, because includes are compared by their last
        // segment in layersOnlyReachDown.
        QDirIterator it(QStringLiteral(NUV_QT_WIDGETS_INCLUDE_DIR), QDir::Files);
        while (it.hasNext()) {
            it.next();
            names.insert(it.fileName());
        }
        return names;
    }

    // Every src/ file's project includes and Qt includes: (file, included, isProjectInclude).
    struct Include
    {
        QString file;
        QString included;
        bool project;
    };

    static QList<Include> includes()
    {
        // Group 1 captures the opening delimiter and group 2 the path. MultilineOption lets ^
        // match at the start of every line in the whole-file text.
        static const QRegularExpression line(QStringLiteral("^\\s*#\\s*include\\s*([\"<])([^\">]+)[\">]"),
            QRegularExpression::MultilineOption);
        const QDir src(QStringLiteral(NUV_SOURCE_DIR "/src"));
        QList<Include> found;
        QDirIterator it(src.path(), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // A file that cannot be opened is skipped without reporting an error.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            auto m = line.globalMatch(text);
            while (m.hasNext()) {
                const auto match = m.next();
                // The file is stored relative to src/, which is the form layerOf expects. The
                // project flag is true only when the delimiter is a double quote.
                found.append({ src.relativeFilePath(path), match.captured(2),
                    match.captured(1) == QLatin1String("\"") });
            }
        }
        return found;
    }

private Q_SLOTS:
    void layersOnlyReachDown()
    {
        QStringList wrong;
        const QSet<QString> widgets = widgetHeaders();
        // If the configured directory is wrong or empty, no header would ever match and the widget
        // check would pass without testing anything; the failure message shows the directory.
        QVERIFY2(widgets.contains(QStringLiteral("QWidget")), NUV_QT_WIDGETS_INCLUDE_DIR);
        int checked = 0;
        for (const Include &inc : includes()) {
            const Layer layer = layerOf(inc.file);
            if (inc.project) {
                // A same-folder include ("Console.h") stays inside its layer.
                if (!inc.included.contains(QLatin1Char('/')))
                    continue;
                // Counts only the project includes that were actually checked, for the sanity
                // bound at the end of the test.
                ++checked;
                if (!allows(layer, inc.included))
                    wrong << QStringLiteral("%1 (%2) includes %3").arg(inc.file, layer.name, inc.included);
            } else if (layer.name == QLatin1String("model") || layer.name == QLatin1String("platform/files")
                || layer.name.startsWith(QLatin1String("platform/app"))
                || layer.name == QLatin1String("platform/store")
                || layer.name.startsWith(QLatin1String("platform/cloud"))) {
                // Takes the last segment, so "QtWidgets/QLineEdit" is looked up as "QLineEdit".
                // The startsWith test also catches a bare <QtWidgets> module include. Layers such
                // as ui, web, device, screens, app and tools skip this check.
                const QString header = inc.included.section(QLatin1Char('/'), -1);
                if (widgets.contains(header) || inc.included.startsWith(QLatin1String("QtWidgets")))
                    wrong << QStringLiteral("%1 (%2) includes the widget header %3")
                                 .arg(inc.file, layer.name, inc.included);
            }
        }
        // Guards against a wrong source path: if no files were found, an empty result would pass
        // silently.
        QVERIFY(checked > 100);
        // Every violation is collected first, so one run reports all of them together instead of
        // stopping at the first.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The checker itself: a few includes it must refuse and accept.
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("included");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("model reaches a screen") << "servicesheet/model/X.h"
                                                << "servicesheet/form/Y.h" << false;
        // technician/ is a model folder, and the model's allowed list stops at the widget-free
        // areas, so platform/ui/ is refused.
        QTest::newRow("model reaches the ui kit") << "technician/X.h"
                                                  << "platform/ui/Theme.h" << false;
        QTest::newRow("model reaches another model") << "documents/model/X.h"
                                                     << "servicesheet/model/Y.h" << true;
        QTest::newRow("model reaches the client") << "statistics/model/X.cpp"
                                                  << "platform/cloud/Database.h" << true;
        QTest::newRow("platform reaches the app") << "platform/ui/X.h"
                                                  << "shell/AppDelegate.h" << false;
        QTest::newRow("app area reaches ui") << "platform/app/X.h"
                                             << "platform/ui/Theme.h" << false;
        QTest::newRow("backend reaches the client") << "platform/cloud/backend/X.h"
                                                    << "platform/cloud/Database.h" << false;
        // Pins that the backend's list leaves out platform/app/ even though the app area is
        // widget-free.
        QTest::newRow("backend reaches the app area") << "platform/cloud/backend/X.cpp"
                                                      << "platform/app/Paths.h" << false;
        QTest::newRow("backend reaches the files area") << "platform/cloud/backend/X.cpp"
                                                        << "platform/files/FileWriter.h" << true;
        QTest::newRow("files area reaches the app area") << "platform/files/X.cpp"
                                                         << "platform/app/FileOps.h" << false;
        QTest::newRow("screen reaches the entry") << "servicesheet/form/X.cpp"
                                                  << "app/main.h" << false;
        // A screen's list includes every feature folder, so it reaches the models under them.
        QTest::newRow("screen reaches the model") << "documents/history/X.cpp"
                                                  << "servicesheet/model/Folio_S.h" << true;
        QTest::newRow("tool reaches the client") << "tools/X.cpp"
                                                 << "platform/cloud/Database.h" << false;
    }

    void rules()
    {
        QFETCH(QString, file);
        QFETCH(QString, included);
        QFETCH(bool, allowed);
        // Uses the same two functions as the tree walk, so a change to the rule table that breaks
        // a documented case fails here with the row's name.
        QCOMPARE(allows(layerOf(file), included), allowed);
    }
};

NUV_TEST_MAIN(TestLayering)
#include "tst_layering.moc"
