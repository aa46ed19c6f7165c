#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

class CustomPopOverViewBtn;
class QLabel;
class QToolButton;

namespace platform {
class MorphingLabel;
class StyledButton;
class Timer;
namespace cloud {
class DataSnapshot;
}
} // namespace platform

// The home screen: the avatar, a phrase that changes every 2.2 s, and a watch on the version the
// hosted database announces ("/Version"): when it differs from this build's version the update
// button shows, with a short hint. It also hands its navigation stack to the side menu, so the
// menu's home button brings this same screen back.
class MainViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit MainViewController(QWidget *parent = nullptr);
    ~MainViewController() override;

    // This build's version, the one "/Version" is compared with.
    static QString applicationVersion();

    QPointer<QToolButton> menuButton;
    platform::MorphingLabel *Phrase = nullptr;
    QLabel *image = nullptr;
    QPointer<platform::StyledButton> UpdateBtn;
    QPointer<QLabel> NuvLogo;
    CustomPopOverViewBtn *customView4 = nullptr;
    int i = -1;
    platform::Timer *ElTimer = nullptr;
    const QStringList textArray { QStringLiteral("Su satisfacción"),
        QStringLiteral("es nuestra motivación.") };
    platform::cloud::DatabaseReference ref;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

public Q_SLOTS:
    // The phrase step, run by ElTimer.
    void Frases();
    void downloadapp();

private:
    void checkVersion(const platform::cloud::DataSnapshot &snapshot, const QString &ownVersion);
    void showUpdateHint();
    void handOverHomeController();

    quint64 hintShown_ = 0;
};
