/*
 * Creates the one notice object on first use, in the thread that asks first.
 */
#include "UserData/SettingsImportNotice.h"

SettingsImportNotice& SettingsImportNotice::shared()
{
    static SettingsImportNotice notice;
    return notice;
}
