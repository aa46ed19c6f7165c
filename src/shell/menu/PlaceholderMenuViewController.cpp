#include "shell/menu/PlaceholderMenuViewController.h"

#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderMenuViewController::PlaceholderMenuViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("PlaceholderMenuViewController"));
}

void PlaceholderMenuViewController::loadView()
{
    // This attribute is needed for the type selector's background below to paint this plain
    // widget.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PlaceholderMenuViewController { background: #1F3A5F; }"
                                 "QLabel { color: white; background: transparent; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 32, 24, 24);
    auto *name = new QLabel(QStringLiteral("NuvApp"), this);
    QFont f = name->font();
    f.setPixelSize(26);
    f.setBold(true);
    name->setFont(f);
    layout->addWidget(name);
    // The stretch pushes the name to the top of the panel.
    layout->addStretch(1);
}

void PlaceholderMenuViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}
