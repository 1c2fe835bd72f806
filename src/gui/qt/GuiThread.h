// Carries a request from the program's thread to the GUI thread and waits for its answer.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <type_traits>
#include <utility>

namespace platform::qt {

inline bool onGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs the request on the GUI thread and returns its result; on the GUI thread itself it runs at
// once. The GUI thread's event loop must be running (or be spun) for a request from elsewhere.
template <class Request>
auto runOnGuiThread(Request&& request)
{
    using Result = std::invoke_result_t<Request&>;
    if (onGuiThread())
        return request();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&request] { request(); }, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&request, &result] { result = request(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

}  // namespace platform::qt
