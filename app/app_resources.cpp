#include "app_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
void ensureAppResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(kabuledger);
        return true;
    }();
    (void)registered;
}
