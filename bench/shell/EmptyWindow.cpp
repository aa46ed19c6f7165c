// The reference of the start-up benchmark: an empty Qt Widgets window of the phone's size, built
// with the application's flags. Under NUVAPP_QUIT_AFTER_FIRST_FRAME it ends right after its first
// frame has been painted, as the application does.

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class EmptyWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (painted_ || !qEnvironmentVariableIsSet("NUVAPP_QUIT_AFTER_FIRST_FRAME"))
            return;
        painted_ = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                std::fflush(nullptr);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.setFixedSize(390, 844);
    window.show();
    return app.exec();
}
