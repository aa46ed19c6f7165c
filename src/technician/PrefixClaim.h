#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Database.h"

#include <QString>

#include <functional>

// The folio prefix a new technician gets: one that no other technician holds. Initials collide
// often in one company, and two technicians with one prefix number their sheets alike.
//
// The candidates, in order, are the initials (folioPrefix), then the initials followed by capital
// letters A to Z, then by two letters, and so on: "JP", "JPA", "JPB", ... "JPZ", "JPAA", "JPAB". The
// letters only lengthen the prefix and hold no digit, so a folio's number still starts after it.
// A candidate is held when the index of claimed prefixes, "/Prefijos" (prefix -> user identifier),
// gives it to another technician, or when another technician's user record holds it as "Prefix"
// (technicians registered before the index existed keep theirs, and an administrator may have set
// one). Prefixes are compared composed (comparablePrefix): one stored with decomposed accents holds
// the candidate that prints like it. The first candidate held by nobody else is claimed by a
// transaction on its own node of the index, so of two registrations at once only one gets it and
// the other goes on to the next. A technician the index already holds gets the same prefix back: a
// claim tried again claims nothing new.
//
// Empty initials (names without a letter) are no prefix: the first candidate is then "A".
//
// Every step needs the hosted database: offline the claim waits for the connection, in memory.
// What a registration owes until its claim and record are written is kept by PendingRegistration.
class PrefixClaim
{
public:
    static inline const QString indexKey = QStringLiteral("Prefijos");

    using Done = std::function<void(const QString &prefix, const platform::cloud::CloudError &error)>;

    // The n-th candidate for these initials (0: the initials themselves).
    static QString candidate(const QString &initials, int n);

    // Claims a prefix for the technician uid below root; done runs once, later, on the GUI thread,
    // with the prefix or with the error that stopped the claim (nothing is claimed then). done is
    // bound to no object: it runs even when the screen that asked has gone.
    static void claim(const platform::cloud::DatabaseReference &root, const QString &uid,
        const QString &initials, Done done);
};
