#pragma once

#include <QObject>
#include <QPointer>

class CustomPopOverViewBtn;
class QWidget;

// The similar-company hint: "Encontramos un nombre similar en nuestra base de datos" in a pop-over
// at the hint button, closing by itself after 3.5 seconds or by a tap outside it.
class SimilarCompanyHint : public QObject
{
    Q_OBJECT
public:
    static constexpr int shownMs = 3500;

    SimilarCompanyHint(QWidget *owner, QWidget *anchor);
    ~SimilarCompanyHint() override;

    CustomPopOverViewBtn *view() const { return customView4_; }
    void show();
    bool isShown() const;

private:
    QPointer<QWidget> anchor_;
    CustomPopOverViewBtn *customView4_;
    quint64 shown_ = 0;
};
