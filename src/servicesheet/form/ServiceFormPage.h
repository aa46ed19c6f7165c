#pragma once

#include <QPointer>
#include <QWidget>

class DropDownScroll;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace platform {
class CheckBox;
class FloatingLabelTextField;
class StyledButton;
} // namespace platform

// The scrolling content of the service-sheet form: the section icon, then one card each for the
// client, the equipment, the service types, the long texts and the photos, and the PDF button.
// It only lays the controls out; the form gives them their behaviour.
class ServiceFormPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pageBottom = 28;

    explicit ServiceFormPage(QWidget *parent = nullptr);

    QVBoxLayout *column = nullptr;
    QWidget *Station = nullptr;
    QLabel *ImageStatus = nullptr;
    DropDownScroll *Empresa = nullptr;
    QToolButton *RepeatedBtn = nullptr;
    platform::FloatingLabelTextField *Direccion = nullptr, *Estado = nullptr, *Ciudad = nullptr,
                                     *Telefono = nullptr, *Celular = nullptr, *Correo = nullptr;
    DropDownScroll *SerialNum = nullptr;
    platform::FloatingLabelTextField *Marca = nullptr, *Modelo = nullptr, *Equipo = nullptr,
                                     *Accesorios = nullptr, *Departamento = nullptr;
    platform::CheckBox *Preventivo = nullptr, *Correctivo = nullptr, *Diagnostico = nullptr, *Otro = nullptr;
    platform::FloatingLabelTextField *OtroTexto = nullptr, *Falla = nullptr, *FolioG = nullptr,
                                     *DiasG = nullptr;
    platform::FloatingLabelTextField *Inspeccion = nullptr, *Actividades = nullptr, *Observaciones = nullptr;
    QPushButton *addImage = nullptr;
    platform::StyledButton *pdfButton = nullptr;

private:
    QList<platform::CheckBox *> checkBoxes() const;
    void buildClientCard(QVBoxLayout *into);
    void buildEquipmentCard(QVBoxLayout *into);
    void buildServiceCard(QVBoxLayout *into);
    void buildReportCard(QVBoxLayout *into);
    void buildPhotoCard(QVBoxLayout *into);
};
