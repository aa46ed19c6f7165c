#include "servicesheet/popovers/SimilarCompanyHint.h"

#include "common/CustomPopOverViewBtn.h"
#include "platform/app/MainQueue.h"
#include "platform/ui/Popover.h"

#include <QLabel>

SimilarCompanyHint::SimilarCompanyHint(QWidget *owner, QWidget *anchor)
    : QObject(owner)
    , anchor_(anchor)
    , customView4_(new CustomPopOverViewBtn(QRect(0, 0, 150, 60), owner))
{
    customView4_->setObjectName(QStringLiteral("customView4"));
    customView4_->Title->setWordWrap(true);
    customView4_->Title->setText(QStringLiteral("Encontramos un nombre similar en nuestra base de datos"));
    customView4_->hide();
}

SimilarCompanyHint::~SimilarCompanyHint()
{
    // While it is up the pop-over holds the hint rather than its owner: it ends with the hint all
    // the same, which also closes the pop-over.
    delete customView4_;
}

bool SimilarCompanyHint::isShown() const
{
    platform::Popover *current = platform::Popover::current();
    return current && current->content() == customView4_;
}

void SimilarCompanyHint::show()
{
    if (!anchor_ || !anchor_->isVisible())
        return;
    if (!platform::Popover::show(customView4_, anchor_, std::nullopt, true))
        return;
    // Each showing closes 3.5 s after it began; an earlier showing's timer leaves a later one alone.
    const quint64 shown = ++shown_;
    platform::MainQueue::after(shownMs, this, [this, shown] {
        if (shown == shown_ && isShown())
            platform::Popover::dismiss(true);
    });
}
