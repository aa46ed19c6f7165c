#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class RegisterScrollViewController;

namespace platform {
class StyledButton;
namespace cloud {
class User;
}
} // namespace platform

// The registration screen: the register button under the embedded form. A registration checks
// the connection and the fields, creates the account, stores the folio prefix, writes the
// technician's user record and sends the verification mail; the technician then goes on to the
// signature pad ("SegueToFirma") or the profile ("RevealProfile"). The prefix is the initials at
// first; the record is written with the prefix claimed for the technician (PrefixClaim), which is
// the initials unless another technician holds them, and the device's key follows it. The claim and
// the record are kept on the device until written (PendingRegistration), so that neither a lost
// connection nor a closed application leaves the account without them.
//
// Success is announced only once the record is written (or waits, queued, for the connection): a
// record that could not be written gets its own alert, and the next press writes it again for the
// account just made instead of trying to create that account a second time.
class RegistrarViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit RegistrarViewController(QWidget *parent = nullptr);

    QPointer<RegisterScrollViewController> infoRegisterRefferenceVC;
    platform::cloud::DatabaseReference ref;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool isRegistering() const { return registering_; }

public Q_SLOTS:
    void RegistrarseBtn();

private:
    struct Form
    {
        QString email;
        QString password;
        QString nombre;
        QString apellido;
        QString confirm;
    };
    enum class Step { Pending, Done, Failed };

    void connectionRead(bool connected);
    void registerWhenConnected();
    void createAccount(const Form &form);
    void accountCreated(const Form &form, const QString &uid);
    void recordWritten(const QString &uid);
    void recordFailed(const QString &uid);
    void settle();
    void announce();
    void storeIdentity();
    void setRegistering(bool busy);

    platform::StyledButton *registerButton_ = nullptr;
    bool registering_ = false;
    // The registration under way, from the created account to the announcement.
    Form form_;
    QString uid_;
    Step record_ = Step::Done;
    Step mail_ = Step::Done;
    bool announced_ = true;
    // An account made here whose record could not be written; the next press writes it again.
    QString unrecordedUid_;
};
