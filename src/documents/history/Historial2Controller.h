#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class DropDownScroll;
class QToolButton;

namespace platform {
class PagingController;
}

// The history browser: a company picker over a pager of three pages (the company's equipment, the
// chosen equipment's services, the chosen document). The picker lists the companies recorded below
// "/Servicio" and follows them as they change; choosing one tells the pages, and each choice on a
// page turns the pager to the next.
class Historial2Controller : public platform::ViewController
{
    Q_OBJECT
public:
    explicit Historial2Controller(QWidget *parent = nullptr);

    // The companies the picker offers, as shown ("." where the key has ":").
    QStringList Empresas;
    QPointer<platform::PagingController> pagingViewController;
    QPointer<DropDownScroll> BuscarEmpresa;
    QPointer<QWidget> MainList;
    QPointer<QToolButton> LupaButton;
    QPointer<QToolButton> BackButton;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void onDidReceiveData(const QVariantMap &userInfo);
    void onDidReceiveData2(const QVariantMap &userInfo);

    // How many answers of the company list have arrived (for tests).
    int companyListAnswers() const { return companyAnswers_; }

public Q_SLOTS:
    void Lupa();
    void Back();

private:
    void companiesChanged(const QStringList &keys);
    void companyChosen(const QString &text);

    int companyAnswers_ = 0;
};
