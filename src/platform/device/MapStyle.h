#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace platform {

// The colours the map is drawn in. A style file is a JSON object of colour names ("#RRGGBB");
// names it leaves out keep the default look.
struct MapStyle
{
    QColor background { 0xF2, 0xEF, 0xE9 };
    QColor street { Qt::white };
    QColor streetCasing { 0xDC, 0xD7, 0xCF };
    QColor majorStreet { 0xF9, 0xDC, 0x9B };
    QColor park { 0xCF, 0xE8, 0xC4 };
    QColor water { 0xAA, 0xD3, 0xDF };
    QColor label { 0x5B, 0x64, 0x70 };
    QColor myLocation { 0x1E, 0x6F, 0xD9 };

    // The style in path; nothing (and the reason in error) when the file cannot be read, is not a
    // JSON object, or holds something that is not a colour.
    static std::optional<MapStyle> fromFile(const QString &path, QString *error = nullptr);
};

} // namespace platform
