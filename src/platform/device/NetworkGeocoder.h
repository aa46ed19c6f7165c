#pragma once

#include "platform/device/Geocoder.h"

#include <QByteArray>

class QNetworkAccessManager;

namespace platform {

// Reverse geocoding by a web service: the URL template's "{lat}" and "{lon}" take the coordinate
// (decimal degrees, C locale) and the answer is a JSON object whose address parts ("road",
// "house_number", "neighbourhood", "city", "state", "country") stand in its "address" object or at
// its top level. When the service cannot answer (airplane mode, no connection, an HTTP error, an
// answer that is not such an object, or one without any address part), the fallback answers
// instead, if there is one.
class NetworkGeocoder : public Geocoder
{
public:
    static constexpr int timeoutMs = 10000;
    static constexpr qint64 maxAnswerBytes = 256 * 1024;

    explicit NetworkGeocoder(const QString &urlTemplate, std::unique_ptr<Geocoder> fallback = nullptr);
    ~NetworkGeocoder() override;

    void reverseGeocode(const Coordinate &coordinate, QObject *context, Completion completion) override;

    QString requestUrl(const Coordinate &coordinate) const;
    // The address in a service answer; nothing (and the reason in *error) when it holds none.
    static std::optional<GeocodedAddress> parseAnswer(
        const QByteArray &json, const Coordinate &coordinate, QString *error = nullptr);

private:
    void fallBack(
        const Coordinate &coordinate, QObject *context, Completion completion, const QString &error);

    QString template_;
    std::unique_ptr<Geocoder> fallback_;
    QNetworkAccessManager *network_;
};

} // namespace platform
