/*
 * Defines the application's logging categories, one per area of the code, each named under the
 * nuv. prefix so output can be filtered or switched on by area.
 */
#include "platform/app/Log.h"

Q_LOGGING_CATEGORY(lcApp, "nuv.app")
Q_LOGGING_CATEGORY(lcUi, "nuv.ui")
Q_LOGGING_CATEGORY(lcStore, "nuv.store")
Q_LOGGING_CATEGORY(lcCloud, "nuv.cloud")
Q_LOGGING_CATEGORY(lcAuth, "nuv.auth")
Q_LOGGING_CATEGORY(lcStorage, "nuv.storage")
Q_LOGGING_CATEGORY(lcWeb, "nuv.web")
Q_LOGGING_CATEGORY(lcDevice, "nuv.device")
Q_LOGGING_CATEGORY(lcShell, "nuv.shell")
Q_LOGGING_CATEGORY(lcSheet, "nuv.sheet")
Q_LOGGING_CATEGORY(lcDocs, "nuv.docs")
Q_LOGGING_CATEGORY(lcStats, "nuv.stats")
