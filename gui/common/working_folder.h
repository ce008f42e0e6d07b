// The user's private working folder, where shelfdesk keeps its working files.
#pragma once

#include <QString>

// $SHELFDESK_TEMP when set, else $XDG_CACHE_HOME/shelfdesk/ (default ~/.cache/shelfdesk/),
// made owner-only when it does not exist yet. Returned as found: it may lack a trailing "/".
QString workingFolder();
