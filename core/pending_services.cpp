// Stand-ins for services that later steps build (see pending_services.h).
// Until then no COM object exists, and each answers as for "none" or
// "failed".
#include "pending_services.h"


void ReleaseComObject(void*) {}
