#pragma once

#include <QChar>

// A character the hosted database refuses in a key: ".", "/", "#", "$", "[", "]" and control
// characters (C0, DEL, C1). "/" would also make a deeper path.
bool isForbiddenInKey(QChar c);
