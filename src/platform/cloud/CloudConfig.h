#pragma once

#include <QString>
#include <QStringList>

namespace platform::cloud {

// The hosted services' configuration. Read in this order, each overriding the one before: the
// built-in resources/cloud-config.json, a cloud-config.json in the data directory, environment
// variables, command-line options.
struct CloudConfig
{
    QString projectId = QStringLiteral("nuv-servicio");
    QString hostedDir; // empty: <data>/hosted
    bool persistence = true; // switched on by the launch steps
    QString mapsApiKey; // the map and places key
    QString updateUrl; // install or download page of the newest version
    int passwordOpsLimit = 3; // Argon2id cost; tests lower it so they stay fast
    int passwordMemLimitKiB = 65536;
    // How often a client looks for other processes' writes. With watchedPollIntervalMs above 0 it
    // watches the hosted database's files instead, looks at once when they change, and besides
    // only every watchedPollIntervalMs (the built-in configuration watches).
    int pollIntervalMs = 250;
    int watchedPollIntervalMs = 0;
    // Street map tiles: a URL with {z}, {x} and {y}; empty draws the map without tiles. The
    // attribution line is the one the tile source asks to be shown under its tiles.
    QString mapTileUrl;
    QString mapTileAttribution;
    int mapTileCacheMiB = 64; // disk space the tiles downloaded may take in the data directory
    // Reverse geocoding over the network: a URL with {lat} and {lon} answering JSON address parts;
    // empty answers from the built-in table of places only.
    QString geocoderUrl;

    // Built-in file, then <dataDir>/cloud-config.json, then NUVAPP_* environment, then arguments
    // (--hosted-dir DIR, --offline is the device's and not read here). Unreadable files keep the
    // values before them and add a line to *warnings. The hosted folder follows BackendLocation.
    static CloudConfig load(const QStringList &arguments = {}, QStringList *warnings = nullptr);
};

} // namespace platform::cloud
