#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;
class SyncRun;

namespace platform {
class ProgressRing;
class StyledButton;
class WebView;
} // namespace platform

// The services home: a new service sheet behind the new-sheet gate, the history browser, the QR
// scanner, and a fan menu (history, pending sheets, synchronisation) that slides down from the
// round main button while that button turns a quarter.
//
// The gate opens the form only when the technician is signed in; online it first asks for the
// sheets saved offline to be synchronised, and it never lets a stored unfinished sheet be
// overwritten: it offers to recover it (online) or restores it (offline), judged on what the
// store holds at the moment of the press.
class ServicioViewController : public platform::ViewController
{
    Q_OBJECT
public:
    // How far each fan button slides down from where it rests.
    static constexpr int histbutSlide = 60;
    static constexpr int offlineBtnSlide = 120;
    static constexpr int sendpendSlide = 180;

    explicit ServicioViewController(QWidget *parent = nullptr);
    ~ServicioViewController() override;

    QPointer<QToolButton> menuButton;
    QPointer<QLabel> Image;
    QPointer<QPushButton> offlineBtn;
    QPointer<QPushButton> sendpend;
    QPointer<QPushButton> histbut;
    // Used by the synchronisation to load each queued PDF.
    QPointer<platform::WebView> WKView;
    // Synchronisation progress (a fraction: 0.33 is 33 %); hidden until a synchronisation runs.
    QPointer<platform::ProgressRing> ProgressView;
    QPointer<platform::StyledButton> Morebtn;
    platform::cloud::DatabaseReference ref;
    bool menudsp = false;
    // The synchronisation started from the fan menu; made at the first press.
    SyncRun *syncRun_ = nullptr;

    // The main button's turn in degrees: 90 while the fan is open, 0 while it is closed.
    qreal morebtnRotation() const { return rotation_; }
    // The fan buttons' opacity (0 closed, 1 open).
    static qreal alphaOf(QWidget *button);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

public Q_SLOTS:
    void DisplayMenu();
    void handleTap();
    void willResignActive();
    void NewService();
    // The synchronisation of the sheets saved offline. It has a slot of its own so that the
    // synchronisation can be filled in here without touching the rest of the screen.
    void Synchronize();
    void SearchBtn();
    void QrButton();
    // The fan's pending-sheets button.
    void Pendientes();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openingAnimation();
    void closingAnimation();
    void slideFan(int direction, qreal alpha);
    void setRotation(qreal degrees);
    void placeFan();
    // A screen (the form) stands or is coming in over this one.
    bool formOnItsWay() const;
    void gateOnConnection(const platform::cloud::DataSnapshot &snapshot);
    void askRecovery();

    QWidget *fanLayer_ = nullptr;
    QVariantAnimation *turn_ = nullptr;
    qreal rotation_ = 0;
    bool gateWaiting_ = false;
};
