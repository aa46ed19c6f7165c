/*
 * Turns a coordinate into a street address by filling a URL template with {lat} and {lon} and
 * parsing the JSON answer. reverseGeocode() sends the request and calls the completion only while
 * the asking context object still exists. Every failure, whether an invalid coordinate, offline
 * mode, a transport error, a non-200 status or an unusable answer, goes through fallBack().
 * fallBack() logs the reason and hands the request to the fallback geocoder when one was given.
 * Otherwise it reports notFoundError on the next turn of the event loop.
 */
#include "platform/device/NetworkGeocoder.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/device/OfflineGeocoder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace platform {

namespace {

// Returns the text of the first listed key that is non-empty: strings are trimmed, and numbers are
// formatted. For example, "house_number": 12 gives "12".
QString part(const QJsonObject &address, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QJsonValue value = address.value(QLatin1String(name));
        const QString text = value.isString() ? value.toString().trimmed()
            : value.isDouble()                ? QString::number(value.toDouble())
                                              : QString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Drops empty parts before joining, so a street without a number gives "Main" rather than "Main ".
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

} // namespace

// The network manager has no parent and is deleted by the destructor.
NetworkGeocoder::NetworkGeocoder(const QString &urlTemplate, std::unique_ptr<Geocoder> fallback)
    : template_(urlTemplate)
    , fallback_(std::move(fallback))
    , network_(new QNetworkAccessManager)
{ }

NetworkGeocoder::~NetworkGeocoder()
{
    // Replies still on their way die with their manager and call nobody back.
    delete network_;
}

QString NetworkGeocoder::requestUrl(const Coordinate &coordinate) const
{
    QString url = template_;
    // Seven decimals in fixed notation. For example, latitude 1.5 becomes "1.5000000".
    url.replace(QLatin1String("{lat}"), QString::number(coordinate.latitude, 'f', 7));
    url.replace(QLatin1String("{lon}"), QString::number(coordinate.longitude, 'f', 7));
    return url;
}

std::optional<GeocodedAddress> NetworkGeocoder::parseAnswer(
    const QByteArray &json, const Coordinate &coordinate, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("answer is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    const QJsonValue nested = root.value(QLatin1String("address"));
    // Fields are read from a nested "address" object when there is one, and from the root object
    // otherwise.
    const QJsonObject address = nested.isObject() ? nested.toObject() : root;

    GeocodedAddress result;
    result.coordinate = coordinate;
    result.thoroughfare = part(address, { "road", "street" });
    result.subThoroughfare = part(address, { "house_number" });
    result.subLocality = part(address, { "neighbourhood", "suburb" });
    result.locality = part(address, { "city", "town", "village" });
    result.administrativeArea = part(address, { "state" });
    result.country = part(address, { "country" });
    const QString street = joined({ result.thoroughfare, result.subThoroughfare }, QStringLiteral(" "));
    // For example, road "Main", house_number 12 and only a city give the lines "Main 12" and that
    // city. Empty lines are removed next.
    result.lines = QStringList { street, result.subLocality,
        joined({ result.locality, result.administrativeArea }, QStringLiteral(", ")), result.country };
    result.lines.removeAll(QString());
    // An answer with none of the known fields is treated as a failure, so the fallback still gets
    // a chance.
    if (result.lines.isEmpty()) {
        if (error)
            *error = QStringLiteral("answer holds no address");
        return std::nullopt;
    }
    return result;
}

void NetworkGeocoder::reverseGeocode(const Coordinate &coordinate, QObject *context, Completion completion)
{
    // Invalid coordinates and offline mode skip the network and go straight to the fallback.
    if (!coordinate.isValid()) {
        fallBack(coordinate, context, std::move(completion), QStringLiteral("invalid coordinate"));
        return;
    }
    if (!Connectivity::instance().isOnline()) {
        fallBack(coordinate, context, std::move(completion), QStringLiteral("airplane mode"));
        return;
    }
    QNetworkRequest request { QUrl(requestUrl(coordinate)) };
    request.setHeader(QNetworkRequest::UserAgentHeader,
        QStringLiteral("NuvApp/%1 (service sheets)").arg(QCoreApplication::applicationVersion()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", "es");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network_->get(request);
    // An answer larger than maxAnswerBytes is aborted; that reply ends with an error and falls
    // back.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxAnswerBytes)
            reply->abort();
    });
    // Connected before the handler below, but deleteLater only runs later, so the handler can
    // still read the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // Bound to the asker: a screen that has gone hears nothing.
    const QPointer<QObject> guard(context);
    // hadContext tells a null context, whose caller is always answered, apart from a context that
    // has since been destroyed.
    const bool hadContext = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, context ? context : reply,
        [this, reply, coordinate, guard, hadContext, completion = std::move(completion)] {
            if (hadContext && !guard)
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QString error;
            if (reply->error() != QNetworkReply::NoError)
                error = reply->errorString();
            else if (status != 200)
                error = QStringLiteral("HTTP %1").arg(status);
            std::optional<GeocodedAddress> address;
            if (error.isEmpty())
                address = parseAnswer(reply->readAll(), coordinate, &error);
            if (address) {
                // Success reports a list with one address and an empty error.
                if (completion)
                    completion({ *address }, {});
                return;
            }
            // The error carries the failure reason: the transport message, "HTTP <status>", or the
            // parse reason.
            fallBack(coordinate, guard.data(), completion, error);
        });
}

void NetworkGeocoder::fallBack(
    const Coordinate &coordinate, QObject *context, Completion completion, const QString &error)
{
    qCDebug(lcDevice) << "network geocoding unavailable:" << error;
    // The fallback geocoder receives the same context and completion.
    if (fallback_) {
        fallback_->reverseGeocode(coordinate, context, std::move(completion));
        return;
    }
    // Queued on the context rather than called inline, so the caller hears back on a later
    // event-loop turn.
    MainQueue::async(context, [completion = std::move(completion)] {
        if (completion)
            completion({}, OfflineGeocoder::notFoundError());
    });
}

} // namespace platform
