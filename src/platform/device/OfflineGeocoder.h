#pragma once

#include "platform/device/Geocoder.h"

#include <QString>
#include <QVector>

namespace platform {

// Answers from a built-in table of places: the nearest city within the table's radius gives
// locality, state and country; farther from every city there is no answer. Needs no network, so
// it works the same in the field and in tests.
class OfflineGeocoder : public Geocoder
{
public:
    static QString notFoundError() { return QStringLiteral("Dirección no encontrada"); }

    // placesFile: a JSON table {"country", "radiusKm", "places": [{locality, administrativeArea,
    // latitude, longitude}]}. An unreadable table leaves the geocoder answering errors.
    explicit OfflineGeocoder(const QString &placesFile = QStringLiteral(":/places.json"));

    void reverseGeocode(const Coordinate &coordinate, QObject *context, Completion completion) override;

    bool isLoaded() const { return loadError_.isEmpty(); }
    QString loadError() const { return loadError_; }
    qsizetype placeCount() const { return places_.size(); }

private:
    struct Place
    {
        QString locality;
        QString administrativeArea;
        Coordinate coordinate;
    };

    QString load(const QString &placesFile);

    QVector<Place> places_;
    QString country_;
    double radiusMetres_ = 40000;
    QString loadError_;
};

} // namespace platform
