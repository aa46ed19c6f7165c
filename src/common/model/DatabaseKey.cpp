/*
 * Checks one UTF-16 unit: C0, DEL and C1 ranges first, then the six refused punctuation marks.
 */
#include "common/model/DatabaseKey.h"

bool isForbiddenInKey(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
        return true;
    switch (u) {
    case u'.':
    case u'/':
    case u'#':
    case u'$':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}
