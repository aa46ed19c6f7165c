/*
 * Reads a map colour scheme from a JSON file. Keys that are present override the MapStyle defaults
 * and absent keys keep them, and a present key that is not a colour string fails the whole load
 * with a message in *error.
 */
#include "platform/device/MapStyle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

std::optional<MapStyle> MapStyle::fromFile(const QString &path, QString *error)
{
    // The message is stored only when the caller passed an error pointer; every failure returns
    // nullopt.
    auto fail = [error](const QString &why) -> std::optional<MapStyle> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(path));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Malformed JSON and valid JSON that is not an object, such as an array, fail alike.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("%1 is not a JSON object").arg(path));

    MapStyle style;
    const QJsonObject root = doc.object();
    // Each entry pairs a JSON key with the field it sets, so one loop reads and checks every
    // colour the same way.
    const std::pair<const char *, QColor *> fields[] = {
        { "background", &style.background },
        { "street", &style.street },
        { "streetCasing", &style.streetCasing },
        { "majorStreet", &style.majorStreet },
        { "park", &style.park },
        { "water", &style.water },
        { "label", &style.label },
        { "myLocation", &style.myLocation },
    };
    for (const auto &[name, colour] : fields) {
        const QJsonValue value = root.value(QLatin1String(name));
        if (value.isUndefined())
            continue;
        const QColor parsed = QColor::fromString(value.toString());
        // A non-string value, such as the number 12, fails even though it is a JSON value, while a
        // string such as "#1e90ff" is accepted.
        if (!value.isString() || !parsed.isValid())
            return fail(QStringLiteral("\"%1\" is not a colour").arg(QLatin1String(name)));
        *colour = parsed;
    }
    return style;
}

} // namespace platform
