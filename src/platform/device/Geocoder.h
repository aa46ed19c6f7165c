#pragma once

#include "platform/device/Coordinate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

// One answer of a reverse geocoding. Any part may be empty when the source does not know it.
struct GeocodedAddress
{
    Coordinate coordinate;
    QString thoroughfare; // street and number
    QString subLocality; // neighbourhood
    QString locality; // city
    QString administrativeArea; // state
    QString country;
    QStringList lines; // the address as it is written, one line per entry
};

// Turns a coordinate into addresses. The completion always runs later on the GUI thread, with the
// results (best first; empty on failure) and an error text (empty on success), and not at all
// once context is gone.
class Geocoder
{
public:
    using Completion = std::function<void(const QList<GeocodedAddress> &results, const QString &error)>;

    virtual ~Geocoder() = default;
    virtual void reverseGeocode(const Coordinate &coordinate, QObject *context, Completion completion) = 0;

    // The geocoder the application uses.
    static std::unique_ptr<Geocoder> create();
};

} // namespace platform
