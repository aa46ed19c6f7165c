#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "platform/ui/ViewController.h"
#include "servicesheet/model/InProgressSheet.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>

class DropDownScroll;
class FieldUnderline;
class FormLookup;
class FormPhotos;
class LongTextEditors;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SimilarCompanyHint;

namespace platform {
class CheckBox;
class FloatingLabelTextField;
class StyledButton;
} // namespace platform

// The one-page service sheet: the client company and its contact data, the equipment, the
// service types with the fault and guarantee fields, three long texts written in pop-over
// editors, and up to six photos. Every change reaches the sheet in progress in the store, so the
// sheet survives the map picker, the QR scan-to-fill screen, the preview and a restart; what those
// screens leave for the form is taken over when it comes back on screen. The PDF button checks the
// required items and opens the preview with the photos.
class ScrollServiceViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit ScrollServiceViewController(QWidget *parent = nullptr);
    ~ScrollServiceViewController() override;

    // Outlets (object names as here).
    QPointer<QScrollArea> scrollView;
    QPointer<QWidget> InnerScroll;
    QPointer<QWidget> Station;
    QPointer<DropDownScroll> Empresa;
    QPointer<platform::FloatingLabelTextField> Direccion, Estado, Ciudad, Telefono, Celular, Correo;
    QPointer<DropDownScroll> SerialNum;
    QPointer<platform::FloatingLabelTextField> Inspeccion, Actividades, Observaciones;
    QPointer<QLabel> ImageStatus;
    QPointer<platform::FloatingLabelTextField> Marca, Modelo, Equipo, Accesorios, Departamento;
    QPointer<platform::CheckBox> Preventivo, Correctivo, Diagnostico, Otro;
    QPointer<platform::FloatingLabelTextField> OtroTexto, Falla, FolioG, DiasG;
    QPointer<QToolButton> RepeatedBtn;
    QPointer<QPushButton> addImage;
    QPointer<QWidget> scrollBgView;
    QPointer<platform::StyledButton> pdfButton;

    // The sheet's keys as they were read at the last appearance, and the technician's name.
    InProgressSheet sheetR;
    QString nameR;
    QString apellidoR;

    platform::cloud::DatabaseReference ref;
    QStringList empresas;
    QStringList NumSeries;
    // The photos handed to the preview by the last PDF press that passed the checks.
    QList<QImage> ImageDataArray;

    FormPhotos *photos() const { return photos_; }
    LongTextEditors *editors() const { return editors_; }
    SimilarCompanyHint *similarHint() const { return hint_; }
    FieldUnderline *empresaUnderline() const { return empresaLine_; }
    FieldUnderline *serialUnderline() const { return serialLine_; }
    // The name of the section icon shown now.
    QString sectionIcon() const { return sectionIcon_; }
    // The room kept below the page for the keyboard.
    int contentInsetBottom() const { return insetBottom_; }

    // The sheet as the fields show it now.
    InProgressSheet currentSheet() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const platform::StoryboardSegue &segue) override;

public Q_SLOTS:
    void ButtonPDF();
    void Atras();
    void MapIconPress();
    void QRScan();
    void EndEditing();
    void AddImages();
    void Repeated();
    void handleSwipe();
    void KeyboardWithNotification(const QString &name, const QVariantMap &userInfo);
    void didTapCheckBox(platform::CheckBox *box);

    // The full save: the 24 keys, and the client's name and signature dropped.
    void saveSheetInProgress();
    // The same keys, keeping the client's name and signature.
    void saveSheetOnListClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> textFieldsInOrder() const;
    QList<platform::CheckBox *> checkBoxes() const;
    void wireTextField(QLineEdit *field);
    void textFieldShouldReturn(QLineEdit *field);
    void textFieldDidBeginEditing(QLineEdit *field);
    void setSectionIcon(const QString &name);
    void showOtroTexto(bool shown, bool animated);
    void takeOver();
    void attachLookupCallbacks();
    void companyChosen(const QString &name);
    void serialChosen(const QString &serial);
    void checkSimilarCompany();
    void endEditingInView();
    void leave();

    FormLookup *lookup_ = nullptr;
    FormPhotos *photos_ = nullptr;
    LongTextEditors *editors_ = nullptr;
    SimilarCompanyHint *hint_ = nullptr;
    FieldUnderline *empresaLine_ = nullptr;
    FieldUnderline *serialLine_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QString sectionIcon_;
    int insetBottom_ = 0;
    QPointer<QPropertyAnimation> otroFade_;
};
