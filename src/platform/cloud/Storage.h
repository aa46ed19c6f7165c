#pragma once

#include "platform/cloud/Seam.h"
#include "platform/cloud/StorageReference.h"

#include <QObject>

namespace platform::cloud {

struct StoredFile;

// The file store client. Completions run later on the GUI thread, never inside the call, and are
// dropped when their context object is gone.
class Storage : public QObject
{
    Q_OBJECT
public:
    static Storage &storage();

    StorageReference reference() const { return {}; }
    StorageReference reference(const QString &path) const { return StorageReference(path); }

    // Test seam: fail the next upload or address request, hold completions, count calls.
    static Seam &seam();
    // Test seam of the metadata look-ups alone (failNext), so that a look-up can fail while the
    // upload after it goes through.
    static Seam &lookupSeam();
    // Clears the seam and closes the backend files.
    static void resetForTests();

private:
    friend class StorageReference;
    using QObject::QObject;

    void putFile(const QString &path, const QString &localPath, bool onlyIfFree,
        StorageReference::MetadataCompletion completion, QObject *context);
    void downloadURL(const QString &path, StorageReference::UrlCompletion completion, QObject *context);
    void getMetadata(const QString &path, StorageReference::MetadataCompletion completion, QObject *context);
    void deliver(QObject *context, std::function<void()> fn);
    void deliverMetadata(QObject *context, StorageReference::MetadataCompletion completion,
        const StoredFile &stored, const CloudError &error);
    std::optional<CloudError> serviceCallError();
};

} // namespace platform::cloud
