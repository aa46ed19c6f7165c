/*
 * Reverse geocoding without a network, with Geocoder::create choosing between the network service
 * (this table as its fallback) and the table alone. The constructor loads a JSON place table once,
 * keeping its country, its radius and the rows that can be used, and stores any load failure as
 * text. reverseGeocode then picks the nearest loaded place, or reports an error, and always
 * answers later through the main queue.
 */
#include "platform/device/OfflineGeocoder.h"

#include "platform/device/NetworkGeocoder.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace platform {

std::unique_ptr<Geocoder> Geocoder::create(const QString &networkUrlTemplate)
{
    // A template of only spaces counts as none, and the network geocoder is handed the trimmed
    // template.
    if (!networkUrlTemplate.trimmed().isEmpty())
        return std::make_unique<NetworkGeocoder>(
            networkUrlTemplate.trimmed(), std::make_unique<OfflineGeocoder>());
    return std::make_unique<OfflineGeocoder>();
}

OfflineGeocoder::OfflineGeocoder(const QString &placesFile)
{
    // The message from load is kept, so every later reverseGeocode answers with it instead of
    // searching.
    loadError_ = load(placesFile);
    if (!loadError_.isEmpty())
        qCWarning(lcDevice) << "place table" << placesFile << "not usable:" << loadError_;
}

QString OfflineGeocoder::load(const QString &placesFile)
{
    QFile file(placesFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("No se pudo leer la tabla de lugares");
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("La tabla de lugares está dañada");
    const QJsonObject root = doc.object();
    country_ = root.value(QLatin1String("country")).toString();
    // A missing or non-numeric radiusKm reads as 40, while zero or a negative value leaves the
    // default 40000 m; for example, radiusKm 25 gives 25000 m.
    const double radiusKm = root.value(QLatin1String("radiusKm")).toDouble(40);
    if (radiusKm > 0)
        radiusMetres_ = radiusKm * 1000;
    const QJsonArray places = root.value(QLatin1String("places")).toArray();
    for (const QJsonValue &value : places) {
        const QJsonObject o = value.toObject();
        const QJsonValue lat = o.value(QLatin1String("latitude"));
        const QJsonValue lon = o.value(QLatin1String("longitude"));
        Place place { o.value(QLatin1String("locality")).toString(),
            o.value(QLatin1String("administrativeArea")).toString(), { lat.toDouble(), lon.toDouble() } };
        // A row without a name or a usable position is skipped; the rest of the table still serves.
        if (place.locality.isEmpty() || !lat.isDouble() || !lon.isDouble() || !place.coordinate.isValid())
            continue;
        places_.append(place);
    }
    // A file that parses but has no usable row still counts as unloaded, so isLoaded() is false.
    if (places_.isEmpty())
        return QStringLiteral("La tabla de lugares está vacía");
    return {};
}

void OfflineGeocoder::reverseGeocode(const Coordinate &coordinate, QObject *context, Completion completion)
{
    QList<GeocodedAddress> results;
    // A load error takes precedence over an invalid coordinate.
    QString error = loadError_;
    if (error.isEmpty() && !coordinate.isValid())
        error = notFoundError();
    if (error.isEmpty()) {
        const Place *nearest = nullptr;
        double best = std::numeric_limits<double>::max();
        for (const Place &place : std::as_const(places_)) {
            const double d = place.coordinate.distanceTo(coordinate);
            // A linear scan in which only a strictly smaller distance replaces the best, so on a
            // tie the place earlier in the table wins.
            if (d < best) {
                best = d;
                nearest = &place;
            }
        }
        // With the default radius, the nearest place at 30 km answers and one at 45 km gives the
        // not-found error.
        if (nearest && best <= radiusMetres_) {
            GeocodedAddress address;
            address.coordinate = coordinate;
            address.locality = nearest->locality;
            address.administrativeArea = nearest->administrativeArea;
            address.country = country_;
            // The first line is "locality, area", and the country becomes a second line only when
            // the table names one.
            address.lines << nearest->locality + QStringLiteral(", ") + nearest->administrativeArea;
            if (!country_.isEmpty())
                address.lines << country_;
            results << address;
        } else {
            error = notFoundError();
        }
    }
    // The answer is posted even though it is ready now, so the caller never gets it inside its own
    // call; a null completion is skipped.
    MainQueue::async(context, [completion = std::move(completion), results, error] {
        if (completion)
            completion(results, error);
    });
}

} // namespace platform
