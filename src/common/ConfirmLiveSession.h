#pragma once

class QWidget;

// Asked before a write the technician starts (a send, a synchronisation, a QR label, the
// signature): true when it may go ahead. The session is believed only while the account store
// has it, and a password change or an applied reset mail ends every session of the account while
// the application runs. An ended session signs the device out as a log-out does (the upload
// queue, the pending list and the sheet in progress stay) and the technician is told to sign in
// again; a session that cannot be checked is not written under either. In airplane mode nothing
// can be asked, and the offline road goes on as always. With nobody signed in the caller's own
// rule applies, unless signedInOnly: then it is told as an ended session, which is what it is on
// a screen that is only reached signed in.
bool confirmLiveSession(QWidget *screen, bool signedInOnly = false);
