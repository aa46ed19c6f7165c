#pragma once

#include <QString>

namespace platform {

// Names of the in-process notifications (NotificationCenter) that tell screens about the on-screen
// keyboard. Whatever shows a keyboard posts them; the will-show notification carries the keyboard's
// final frame (a QRect in window coordinates) under keyboardFrameEndKey.
namespace keyboard {

inline const QString willShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString willHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString willChangeFrameNotification = QStringLiteral("UIKeyboardWillChangeFrameNotification");
inline const QString frameEndKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");

} // namespace keyboard
} // namespace platform
