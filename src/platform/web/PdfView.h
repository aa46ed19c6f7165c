#pragma once

#include <QWidget>

#include <memory>

class QPdfDocument;
class QPdfView;
class QTemporaryFile;

namespace platform {

// Shows a PDF document. Opening is checked at once (the call returns whether it worked) and also
// reported later from the event loop with `loaded` or `failed`. A file that does not open as a
// PDF leaves the document already shown in place; it never brings the application down.
class PdfView : public QWidget
{
    Q_OBJECT
public:
    enum class DisplayMode { SinglePage, SinglePageContinuous };

    explicit PdfView(QWidget *parent = nullptr);
    ~PdfView() override;

    bool loadFile(const QString &path, QString *error = nullptr);
    bool loadData(const QByteArray &bytes, QString *error = nullptr);
    void clear();

    bool hasDocument() const;
    int pageCount() const;
    QString pageText(int page) const;

    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return mode_; }
    // Automatic scaling keeps the page as wide as the view.
    void setAutoScales(bool on);
    bool autoScales() const { return autoScales_; }
    qreal scaleFactor() const;
    void setScaleFactor(qreal factor);
    // The scale at which the first page's width fills the view.
    qreal scaleFactorForSizeToFit() const;
    void setMinScaleFactor(qreal factor);
    qreal minScaleFactor() const { return minScale_; }
    void scrollToTop();

Q_SIGNALS:
    void loaded();
    void failed(const QString &error);

private:
    bool open(const QString &path, QString *error);
    void applyZoom();

    QPdfView *view_;
    std::unique_ptr<QPdfDocument> document_;
    std::unique_ptr<QTemporaryFile> dataFile_;
    DisplayMode mode_ = DisplayMode::SinglePageContinuous;
    bool autoScales_ = false;
    qreal minScale_ = 0;
};

} // namespace platform
