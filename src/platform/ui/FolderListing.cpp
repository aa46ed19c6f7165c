#include "platform/ui/FolderListing.h"

#include "platform/app/OffGuiThread.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The order a person expects: digits read as numbers (foto2 before foto10), letter case and
// accents only telling apart names that are otherwise alike (arbol, Arbol, árbol, arce), and the
// letters of the device's language (ñ after n in Spanish).
void sortByName(QList<FolderEntry> &entries)
{
    QCollator collator;
    collator.setNumericMode(true);
    // Sort keys once per name: tens of thousands of names would otherwise be compared through the
    // collator again at every step of the sort.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.emplace_back(collator.sortKey(entries.at(i).name), i);
    // Names the collator holds alike (foto7 and foto007, a name and its decomposed spelling) still
    // come in one order, not in whatever order the folder hands them out.
    std::sort(keys.begin(), keys.end(), [&entries](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : entries.at(a.second).name < entries.at(b.second).name;
    });
    QList<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted << std::move(entries[key.second]);
    entries = std::move(sorted);
}

} // namespace

QList<FolderEntry> FolderListing::read(const QString &folder, const QStringList &nameFilters)
{
    QList<QRegularExpression> patterns;
    for (const QString &filter : nameFilters)
        patterns << QRegularExpression::fromWildcard(filter, Qt::CaseInsensitive);
    const auto matches = [&patterns](const QString &name) {
        return patterns.isEmpty()
            || std::any_of(patterns.cbegin(), patterns.cend(),
                [&name](const QRegularExpression &p) { return p.match(name).hasMatch(); });
    };

    QList<FolderEntry> folders;
    QList<FolderEntry> files;
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (info.isDir())
            folders << FolderEntry { name, true, 0, 0 };
        else if (info.isFile() && matches(name))
            files << FolderEntry { name, false, info.size(), info.lastModified().toMSecsSinceEpoch() };
    }
    sortByName(folders);
    sortByName(files);
    return folders + files;
}

void FolderListing::readInBackground(
    const QString &folder, const QStringList &nameFilters, QObject *context, Done done)
{
    offGuiThread(
        context, [folder, nameFilters] { return read(folder, nameFilters); }, std::move(done));
}

} // namespace platform
