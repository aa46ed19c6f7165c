#include "platform/app/Localization.h"

#include "platform/app/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool Localization::install()
{
    static const bool loaded = [] {
        const QLocale spanish(QLocale::Spanish, QLocale::Mexico);
        QLocale::setDefault(spanish);
        // Owned by the application object, so it lives exactly as long as the texts it serves.
        auto *translator = new QTranslator(QCoreApplication::instance());
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
            qCWarning(lcApp) << "Qt's Spanish translation was not found in" << dir;
            delete translator;
            return false;
        }
        QCoreApplication::installTranslator(translator);
        return true;
    }();
    return loaded;
}

} // namespace platform
