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
    QString thoroughfare; // the street's name (a source that gives no house number apart may include it)
    QString subThoroughfare; // the house number, when the source gives it apart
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

    // The geocoder the application uses: over the network when a URL template is configured
    // (with the built-in table when the network cannot answer), else the built-in table alone.
    static std::unique_ptr<Geocoder> create(const QString &networkUrlTemplate = {});
};

} // namespace platform
