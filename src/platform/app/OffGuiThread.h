#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <type_traits>
#include <utility>

namespace platform {

// Runs work() on a pool thread (the application's shared pool unless another is given), then
// done(result) on the GUI thread through the event loop, unless context has gone by then. The
// context is only looked at on the GUI thread, so it may be destroyed there at any moment; work()
// must not touch it. Nothing is delivered once the application object is gone.
template<typename Work, typename Done>
void offGuiThread(QObject *context, Work work, Done done, QThreadPool *pool = QThreadPool::globalInstance())
{
    using Result = std::invoke_result_t<Work &>;
    QPointer<QObject> guard(context);
    pool->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return; // the application is shutting down: nobody is left to answer
        QMetaObject::invokeMethod(
            app,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
