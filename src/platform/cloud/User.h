#pragma once

#include <QString>

namespace platform::cloud {

// The signed-in account as the device knows it. A copy: the verified flag is the one seen at the
// last sign-in or reload.
class User
{
public:
    User() = default;
    User(const QString &uid, const QString &email, bool emailVerified)
        : uid_(uid)
        , email_(email)
        , emailVerified_(emailVerified)
    { }

    QString uid() const { return uid_; }
    QString email() const { return email_; }
    bool isEmailVerified() const { return emailVerified_; }

    bool operator==(const User &) const = default;

private:
    QString uid_;
    QString email_;
    bool emailVerified_ = false;
};

} // namespace platform::cloud
