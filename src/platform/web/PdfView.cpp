#include "platform/web/PdfView.h"

#include "platform/app/MainQueue.h"
#include "platform/app/Paths.h"

#include <QDir>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace platform {

namespace {

QString describe(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file does not exist");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("the file is not a readable PDF");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the PDF is protected");
    default:
        return QStringLiteral("the PDF could not be opened");
    }
}

} // namespace

PdfView::PdfView(QWidget *parent)
    : QWidget(parent)
    , view_(new QPdfView(this))
{
    view_->setObjectName(QStringLiteral("pdfPages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setDisplayMode(mode_);
}

PdfView::~PdfView()
{
    view_->setDocument(nullptr);
}

bool PdfView::open(const QString &path, QString *error)
{
    auto document = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error result = document->load(path);
    QString message;
    if (result == QPdfDocument::Error::None && document->pageCount() <= 0)
        message = QStringLiteral("the PDF has no pages");
    else
        message = describe(result);

    if (!message.isEmpty()) {
        if (error)
            *error = message;
        MainQueue::async(this, [this, message] { Q_EMIT failed(message); });
        return false;
    }
    view_->setDocument(document.get());
    document_ = std::move(document);
    applyZoom();
    MainQueue::async(this, [this] { Q_EMIT loaded(); });
    return true;
}

bool PdfView::loadFile(const QString &path, QString *error)
{
    return open(path, error);
}

// Qt's PDF reader wants a file it can go back to, so the bytes live in a private temporary file for
// as long as they are shown.
bool PdfView::loadData(const QByteArray &bytes, QString *error)
{
    QDir().mkpath(Paths::tempDir());
    auto file = std::make_unique<QTemporaryFile>(Paths::tempDir() + QStringLiteral("/pdfview-XXXXXX.pdf"));
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        const QString message = QStringLiteral("the PDF could not be stored for display");
        if (error)
            *error = message;
        MainQueue::async(this, [this, message] { Q_EMIT failed(message); });
        return false;
    }
    if (!open(file->fileName(), error))
        return false;
    dataFile_ = std::move(file);
    return true;
}

void PdfView::clear()
{
    view_->setDocument(nullptr);
    document_.reset();
    dataFile_.reset();
}

bool PdfView::hasDocument() const
{
    return document_ != nullptr;
}

int PdfView::pageCount() const
{
    return document_ ? document_->pageCount() : 0;
}

QString PdfView::pageText(int page) const
{
    return document_ ? document_->getAllText(page).text() : QString();
}

void PdfView::setDisplayMode(DisplayMode mode)
{
    mode_ = mode;
    view_->setPageMode(mode == DisplayMode::SinglePageContinuous ? QPdfView::PageMode::MultiPage
                                                                 : QPdfView::PageMode::SinglePage);
}

void PdfView::setAutoScales(bool on)
{
    autoScales_ = on;
    applyZoom();
}

qreal PdfView::scaleFactor() const
{
    return autoScales_ ? scaleFactorForSizeToFit() : view_->zoomFactor();
}

void PdfView::setScaleFactor(qreal factor)
{
    autoScales_ = false;
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(qMax(factor, minScale_));
}

qreal PdfView::scaleFactorForSizeToFit() const
{
    if (!document_ || document_->pageCount() <= 0)
        return 1.0;
    const qreal pageWidth = document_->pagePointSize(0).width() * logicalDpiX() / 72.0;
    const int available
        = view_->viewport()->width() - view_->documentMargins().left() - view_->documentMargins().right();
    if (pageWidth <= 0 || available <= 0)
        return 1.0;
    return available / pageWidth;
}

void PdfView::setMinScaleFactor(qreal factor)
{
    minScale_ = factor;
    if (!autoScales_ && view_->zoomFactor() < factor)
        view_->setZoomFactor(factor);
}

void PdfView::applyZoom()
{
    view_->setZoomMode(autoScales_ ? QPdfView::ZoomMode::FitToWidth : QPdfView::ZoomMode::Custom);
}

void PdfView::scrollToTop()
{
    view_->verticalScrollBar()->setValue(0);
}

} // namespace platform
