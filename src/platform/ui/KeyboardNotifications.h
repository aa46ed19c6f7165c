#pragma once

#include <QString>

namespace platform {

// Names of the in-process notifications (NotificationCenter) that tell screens about the on-screen
// keyboard. Whatever shows a keyboard posts them; the will-show notification carries the keyboard's
// final frame (a QRect in window coordinates) under keyboardFrameEndKey.
namespace keyboard {

inline const QString willShowNotification = QStringLiteral("keyboardWillShow");
inline const QString willHideNotification = QStringLiteral("keyboardWillHide");
inline const QString willChangeFrameNotification = QStringLiteral("keyboardWillChangeFrame");
inline const QString frameEndKey = QStringLiteral("keyboardFrameEnd");

} // namespace keyboard
} // namespace platform
